// What liborvane.so exports. The library is built with hidden visibility, and
// ORVANE_API marks its public API: the classes (with their vtables and type
// information, so that a program derives from them and catches their
// exceptions across the library's boundary), the calls and the two objects.
#pragma once

#define ORVANE_API __attribute__((visibility("default")))
