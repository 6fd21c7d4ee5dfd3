"""A test driver that ends with the exit code it is given (77: skipped)."""
import sys

print("ending on purpose with exit code", sys.argv[1])
sys.exit(int(sys.argv[1]))
