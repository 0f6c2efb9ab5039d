// Resource identifiers of KorvanDD, shared by the resource script and the code.
#pragma once

#define IDR_KVDD 101      // REGISTRY: registration script of kvDD
#define IDR_KVDISCO2 103  // REGISTRY: registration script of kvDisco2
#define IDB_TERRAIN 201   // BITMAP: the device score scene's 64 x 64 texture

// String table: texts explaining a rendering-rate set-up failure, by result code.
#define IDS_RATE_OUT_OF_MEMORY 5
#define IDS_RATE_EXCEPTION 6
#define IDS_RATE_GENERIC 7
#define IDS_RATE_OUT_OF_VIDEO_MEMORY 8
#define IDS_RATE_SURFACE_BUSY 9
#define IDS_RATE_SURFACE_LOST 10
#define IDS_RATE_WRONG_MODE 11
#define IDS_RATE_INTERNAL 12
#define IDS_PROJNAME 100
