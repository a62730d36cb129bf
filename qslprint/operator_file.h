#pragma once
// The operator's own data on every label: the .USR files, their picker,
// the USER DATA dialog and the box that shows the data.
#include <string>
#include <string_view>

#include "qslprint/qsl_program.h"

namespace zelmor::qsl {

// Most names a picker lists: the log picker's letters A..V.
constexpr int kMaxListedFiles = 22;
// The operator picker keeps a row for NEW FILE (letters A..T, then U).
constexpr int kMaxOperatorFiles = 20;

// The names (without extension) of the files *.<extension> of the current
// directory, in name order, at most `limit`; names that are no DOS name
// (more than 8 characters) are left out, as no name typed could reach them.
FileNames ListFiles(std::string_view extension, int limit = kMaxListedFiles);

// A name typed for an operator file: cut at its first ".", at most 8
// characters, upper-cased. Empty when what is left cannot be a file name
// of the current directory (a path, or characters DOS names cannot hold).
std::string OperatorFileName(std::string_view typed);

void SelectOperator(QslProgram& p);
void EnterOperatorData(QslProgram& p);
void ReadOperatorFile(QslProgram& p);
void ShowOperatorData(QslProgram& p);

}  // namespace zelmor::qsl
