// The steps of the schema that rewrite stored rows, each in transactions of
// its own; a rewrite cut short is begun again at the next start.
#pragma once

#include "store/sql_connection.h"

namespace korvane_server {

// Version 4: results stored before ingest dropped what names the sender
// lose it the same way (DropPersonalData).
void DropStoredPersonalData(SqlConnection& c);
// Version 6: the results stored before version 5 get their digests.
void DigestStoredResults(SqlConnection& c);
// Version 8: the six figures version 7 added, read out of stored fields.
void FillNewFigures(SqlConnection& c);
// Version 10: names stored whole become their keys.
void KeyLongNames(SqlConnection& c);
// Version 16: each stored result's sub-scores as measures, with their bins.
void FillAreaScores(SqlConnection& c);

// The watermark of counted results (see CountFolder); a store that had none
// was counted by its writers, whole.
void EnsureWatermark(SqlConnection& c);

}  // namespace korvane_server
