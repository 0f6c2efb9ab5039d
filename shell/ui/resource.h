// Resource ids of korvane.exe.
#pragma once

#define IDI_KORVANE 1
#define IDB_LOGO 101
