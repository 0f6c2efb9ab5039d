// Test helpers: the hidden fields of a results page file, as a browser would
// post them, and a form body built from fields.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "intake/form_body.h"

namespace korvane_server {

// Every <INPUT NAME=... TYPE=HIDDEN VALUE=...> of the page, in order, values
// unescaped; preceded by Action=Analyze as the submit button adds it.
std::vector<FormField> ReadPageFields(const std::string& path);
// The same of a page's bytes.
std::vector<FormField> PageFieldsOf(const std::string& page);

// application/x-www-form-urlencoded, every byte but letters and digits escaped.
std::string EncodeForm(const std::vector<FormField>& fields);

// The value of the first field of that name; empty when there is none.
std::string FieldValue(const std::vector<FormField>& fields, const std::string& name);
void SetField(std::vector<FormField>& fields, const std::string& name, const std::string& value);

std::string GoldenPage(const std::string& name);

// Sets the checksum field to what the program would have written for these
// fields (as a page made by hand with the program's rules would), taking
// each mean at the lowest integer part its text allows; false when that
// leaves it open.
bool Sign(std::vector<FormField>& fields);

// The page a later Go that ran only the areas in `ran` writes after a first
// Go that ran every area of the golden default page: the groups of the other
// areas left out, their means 0 in the checksum, while the facts the first Go
// read (CPU, BIOS, video board) still enter it.
std::vector<FormField> NarrowerSecondGo(const std::vector<int>& ran);

// The golden page as a first Go of only the areas `boxes` (1 .. 7) writes it,
// the other groups left out, with the fields `set`, signed. OpenGL and
// Direct3D, which the golden Go measured as 0, measure 12.5 and 14.5: the
// golden page of every area is a full Go.
using FieldValues = std::vector<std::pair<std::string, std::string>>;
std::vector<FormField> FirstGoOf(const std::vector<int>& boxes, const FieldValues& set = {});

}  // namespace korvane_server
