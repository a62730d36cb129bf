#pragma once
// A small ADIF reader for the tests, written from the published ADIF format
// alone: a header is any text before <EOH> when the file does not start
// with '<'; a field is <NAME:LENGTH[:TYPE]> followed by exactly LENGTH
// bytes; names are case-blind; <EOR> ends a record; text between fields
// is ignored.
#include <map>
#include <string>
#include <vector>

namespace zelmor::testing {

using AdifFields = std::map<std::string, std::string>;  // lower-case names

struct AdifFile {
  std::string headerText;  // before the header's first field or <EOH>
  AdifFields header;
  std::vector<AdifFields> records;
  std::string error;  // empty when the whole file read well
};

AdifFile ReadAdif(const std::string& bytes);

}  // namespace zelmor::testing
