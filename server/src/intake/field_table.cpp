// One table of every field the results page posts, in page order.
#include "intake/field_table.h"

namespace korvane_server {
namespace {

using K = FieldKind;

// Fields written in every group whose box is selected; `required` marks those
// the page writes from the results model (never left out) and that the
// checksum reads; the disk facts come from engine calls that may fail.
const std::vector<FieldRule> kFields = {
    {"Action", 0, K::kSubmit, 1, false},
    {"timestamp", 0, K::kText, 1, true},
    {"location", 0, K::kText, 1, true},
    {"BIOS", 1, K::kText, 1, true},
    {"BUS", 1, K::kText, 1, true},
    {"OSVER", 1, K::kText, 1, true},
    {"navapp", 1, K::kText, 1, true},
    {"APM", 1, K::kText, 1, true},
    {"bOpenGL", 1, K::kFlag, 1, true},
    {"bDirectDraw", 1, K::kFlag, 1, true},
    {"bDirect3D", 1, K::kFlag, 1, true},
    {"BadApps", 1, K::kText, 1, true},
    {"OtherApps", 1, K::kText, 1, true},
    {"dhrys", 2, K::kSingle, 1, true},
    {"whets", 2, K::kSingle, 1, true},
    {"IDCPU", 2, K::kText, 1, true},
    {"ClockSpeed", 2, K::kInt16, 1, true},
    {"NumberOfCpus", 2, K::kInt16, 1, true},
    {"CPUID", 2, K::kText, 1, true},
    {"cpuload", 2, K::kInt16, 1, true},
    {"lowmips", 2, K::kInt16, 1, true},
    {"bHaveMMX", 2, K::kFlag, 1, true},
    {"bHave3DNow", 2, K::kFlag, 1, true},
    {"bHaveKNI", 2, K::kFlag, 1, true},
    {"bHavePSNUM", 2, K::kFlag, 1, true},
    {"PSN", 2, K::kText, 1, true},
    {"cpuDetails", 2, K::kSingle, kMaxCpuDetails, false},
    {"cpuDescriptions", 2, K::kText, kMaxCpuDetails, false},
    {"icpu", 2, K::kSingle, 1, true},
    {"ifpu", 2, K::kSingle, 1, true},
    {"immx", 2, K::kSingle, 1, true},
    {"icpuDetails", 2, K::kSingle, kMaxCpuDetails, false},
    {"icpuDescriptions", 2, K::kText, kMaxCpuDetails, false},
    {"vidMPS", 3, K::kSingle, 1, true},
    {"vidbpp", 3, K::kInt16, 1, true},
    {"vidw", 3, K::kInt16, 1, true},
    {"vidh", 3, K::kInt16, 1, true},
    {"VideoBoard", 3, K::kText, 1, true},
    {"AccOpt", 3, K::kText, 1, true},
    {"vidDetails", 3, K::kSingle, 9, false},
    {"vidDescription", 3, K::kText, 9, false},
    {"GLMPS", 4, K::kSingle, 1, true},
    {"GLbpp", 4, K::kInt16, 1, true},
    {"GLw", 4, K::kInt16, 1, true},
    {"GLh", 4, K::kInt16, 1, true},
    {"GLDetails", 4, K::kSingle, 1, false},
    {"DDMPS", 5, K::kSingle, 1, true},
    {"DDbpp", 5, K::kInt16, 1, true},
    {"DDw", 5, K::kInt16, 1, true},
    {"DDh", 5, K::kInt16, 1, true},
    {"DDDetails", 5, K::kSingle, 1, false},
    {"ADDNullScore", 5, K::kSingle, 1, true},
    {"ADDPrimaryScore", 5, K::kSingle, 1, true},
    {"ADDSecondaryScore", 5, K::kSingle, 1, true},
    {"bHasSecondary", 5, K::kFlag, 1, true},
    {"DD1Details", 5, K::kSingle, 3, false},
    {"DD1Description", 5, K::kText, 3, false},
    {"MemAccessSpeed", 6, K::kSingle, 1, true},
    {"MemReadSpeed", 6, K::kSingle, 1, true},
    {"MemWriteSpeed", 6, K::kSingle, 1, true},
    {"MemCopySpeed", 6, K::kSingle, 1, true},
    {"InstalledRAM", 6, K::kInt16, 1, true},
    {"FreeRAM", 6, K::kInt16, 1, true},
    {"MemoryUsed", 6, K::kInt16, 1, true},
    {"PageFileDriver", 6, K::kText, 1, true},
    {"TotalPageFile", 6, K::kInt16, 1, true},
    {"FreePageFile", 6, K::kInt16, 1, true},
    {"MemDetails", 6, K::kSingle, 18, false},
    {"MemDescription", 6, K::kText, 18, false},
    {"CurrentDrive", 7, K::kText, 1, false},
    {"DriveType", 7, K::kText, 1, false},
    {"CompatFlags", 7, K::kText, 1, false},
    {"CacheMin", 7, K::kSingle, 1, false},
    {"CacheMax", 7, K::kSingle, 1, false},
    {"CacheNow", 7, K::kSingle, 1, false},
    {"TotalSpace", 7, K::kInt32, 1, false},
    {"FreeSpace", 7, K::kInt32, 1, false},
    {"ClusterSize", 7, K::kInt32, 1, false},
    {"RecycleBinMaxPct", 7, K::kInt32, 1, false},
    {"RecycleBinCurrentSize", 7, K::kInt32, 1, false},
    {"LastScanDate", 7, K::kText, 1, false},
    {"LastOptDate", 7, K::kText, 1, false},
    {"cachedSpeed", 7, K::kSingle, 1, true},
    {"cachedTime", 7, K::kDouble, 1, true},
    {"cachedBytes", 7, K::kInt32, 1, true},
    {"uncachedSpeed", 7, K::kSingle, 1, true},
    {"uncachedTime", 7, K::kDouble, 1, true},
    {"uncachedBytes", 7, K::kInt32, 1, true},
    {"NBlocksCached", 7, K::kInt16, 1, true},
    {"NBlocksUncached", 7, K::kInt16, 1, true},
    {"cachedDetails", 7, K::kSingle, 18, false},
    {"uncachedDetails", 7, K::kSingle, 18, false},
    {"DiskDescriptions", 7, K::kText, 18, false},
    {"checksum", 0, K::kHex, 1, true},
    // The busy-machine gauge a command-line upload adds; outside the
    // checksum and checked on its own (gauge.h).
    {"GaugeProcessors", 0, K::kText, 1, false},
    {"GaugeOtherLoad", 0, K::kText, 1, false},
    {"GaugeQuiet", 0, K::kText, 1, false},
    {"GaugeBusy", 0, K::kText, 1, false},
};

}  // namespace

// Hands out the table itself, not a copy, so a caller sees the rows in page order and may keep
// references to them until the program ends. The vector is filled during this file's static
// initialization, so neither this nor the functions below may be called from another file's static
// initializer, which could run first and find it empty.
const std::vector<FieldRule>& FormFields() { return kFields; }

// Walks the table from the top and compares whole names byte for byte, so "bios" does not find
// "BIOS" and "cpuDetails" is not taken for "icpuDetails". Names must stay unique in the table,
// since a second row with the same name would never be reached. With under a hundred rows, a
// linear search needs no index that would have to be kept in step with the table.
const FieldRule* FindField(std::string_view name) {
  for (const FieldRule& rule : kFields) {
    // The pointer leads into the table, which is const and never resized, so it stays valid for
    // the life of the program and must not be freed.
    if (rule.name == name) return &rule;
  }
  // Null means that the form has no field of this name; a caller has to test for it before reading
  // the rule.
  return nullptr;
}

// Adds up the rows' maxCount, so the limit follows the table when a row is added or a list grows.
// As the table stands, 85 single fields and 1138 list entries give 1223, of which the four CPU
// lists alone make 4 * 256 = 1024. The four gauge fields are counted too, so a full page with a
// gauge still fits.
std::size_t MaxFormFields() {
  std::size_t total = 0;
  // This is a bound on the whole form only: 1223 fields that all carry one name would stay within
  // it, so each rule's own maxCount has to be checked separately. The cast relies on maxCount
  // being positive; a negative one would wrap to a huge limit.
  for (const FieldRule& rule : kFields) total += static_cast<std::size_t>(rule.maxCount);
  return total;
}

}  // namespace korvane_server
