// The GTK-level tests' main(): the environment of tests/gtk/gtk_test_env.h.
#include "tests/gtk/gtk_test_env.h"

int main(int argc, char** argv) { return quorvel::tk::gtk::test::RunAllTests(argc, argv); }
