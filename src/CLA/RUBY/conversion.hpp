#ifndef DRAVIK_CLA_RUBY_CONVERSION_HPP
#define DRAVIK_CLA_RUBY_CONVERSION_HPP

// Laminate values to new Ruby values: identifiers and the tables keyed by
// identifiers (ply positions, critical plies).

#include <ruby.h>

#include <map>
#include <string>
#include <vector>

#include "COMMON/RUBY/conversion.hpp"

#include "CLA/util/idfier.hpp"
#include "COMMON/algebra/vectorN.hpp"

// [Integer, String] with both parts, the Integer or the String alone, nil
// with neither.
VALUE conversion_idfier(const dravik::cla::idfier& id);

// Text form for messages: [12,"abc"], 12, "abc" or nil. The reference is to
// one text that the next call overwrites.
const std::string& str_conversion_idfier(const dravik::cla::idfier& id);

// Tables: nil when empty, else one row per entry in key order, the key
// spread over the first two places as its raw parts (the integer,
// -2147483648 when there is none, and the text), the values after them.
VALUE conversion(const std::map<dravik::cla::idfier, std::vector<float> >& table);
VALUE conversion(const std::map<dravik::cla::idfier, float>& table);
VALUE conversion(const std::map<dravik::cla::idfier, dravik::algebra::vectorN>& table);
// Rows [name i, integer of id i, text of id i, value i], one per index that
// all three lists hold; nil when there is none.
VALUE conversion(const std::vector<std::string>& names,
                 const std::vector<dravik::cla::idfier>& ids, const std::vector<float>& values);

#endif
