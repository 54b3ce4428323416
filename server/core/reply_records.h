#pragma once
// Reply records read straight from a row: a field's JSON name is its column's name (after any
// "table." prefix), so each field is written once, in its record's field list.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "server/storage/database.h"

namespace service {

struct RecordField {
  const char* column;    // as the SELECT names it, e.g. "f.size"
  bool integer = false;  // else text
};
using RecordFields = std::vector<RecordField>;

// "a, b, c": the columns for a SELECT, in the fields' order.
std::string ColumnList(const RecordFields& fields);
// Sets each field of into from the row's columns in order; with no row, "" and 0.
void PutRecord(nlohmann::json& into, const Row* row, const RecordFields& fields);

}  // namespace service
