// Version numbers are compile-time constants; this unit keeps the core
// library non-empty while its other units are added.
#include "version.h"
