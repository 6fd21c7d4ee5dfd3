#include "platform/gtk/services/x_properties.h"

#include <X11/Xatom.h>

#include "platform/gtk/owners.h"

namespace quorvel::tk::gtk {

std::vector<unsigned long> PropertyItems(Display* x, Window window, Atom property, Atom type) {
  std::vector<unsigned long> items;
  long offset = 0;  // in 32-bit units, as the server counts them
  for (;;) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    const bool read = XGetWindowProperty(x, window, property, offset, 1024, False, type, &actual, &format, &count,
                                         &after, &raw) == Success;
    const Owned<unsigned char, XFree> data(raw);
    if (!read || actual != type || format != 32) break;
    // Xlib hands 32-bit items over as longs, whatever the size of a long.
    const auto* values = reinterpret_cast<const unsigned long*>(data.get());
    items.insert(items.end(), values, values + count);
    if (after == 0 || count == 0) break;
    offset += static_cast<long>(count);
  }
  return items;
}

}  // namespace quorvel::tk::gtk
