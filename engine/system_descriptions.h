// Descriptions of the machine from what the system publishes: BIOS and bus
// adapters from HKLM\HARDWARE\DESCRIPTION\System, power from GetSystemPowerStatus.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kv98 {

// "vendor, version, date"; "unknown" when nothing is published.
std::wstring BiosText();
// Identifiers of the published bus adapters, e.g. "PCI, ISA"; "unknown" when none.
std::wstring BusText();
// The adapters' identifiers in order, each once, empty ones left out (pure, for tests).
std::wstring BusListText(const std::vector<std::wstring>& identifiers);
// "AC power, no battery", "Battery power, 57% charged, 1:20 left", ...; "unknown"
// when the status cannot be read.
std::wstring ApmText();
// The power text of one status (pure, for tests).
std::wstring PowerStatusText(const SYSTEM_POWER_STATUS& status);

}  // namespace kv98
