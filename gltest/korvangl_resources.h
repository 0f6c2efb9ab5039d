// Resource identifiers of KorvanGL, shared by the resource script and the code.
#pragma once

#define IDR_KVGL 101  // REGISTRY: registration script of kvGL
#define IDS_PROJNAME 100
