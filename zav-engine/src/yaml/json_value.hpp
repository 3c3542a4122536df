// The JSON values a frontmatter map holds: null, text, list and map. A map
// holds each key once and keeps its members in unsigned byte order of their
// keys; while a YAML mapping is read its members are added in text order,
// and they are put in key order when it ends.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zav {

struct JsonValue;
using JsonList = std::vector<JsonValue>;

struct JsonMap {
  using value_type = std::pair<std::string, JsonValue>;

  JsonMap() = default;
  // The keys must differ from each other; the members are put in key order.
  JsonMap(std::initializer_list<value_type> initial);
  // Declared here and defined below JsonValue: the members are pairs that
  // hold a JsonValue, which must be whole where they are copied or dropped.
  JsonMap(const JsonMap& other);
  JsonMap(JsonMap&& other) noexcept;
  JsonMap& operator=(const JsonMap& other);
  JsonMap& operator=(JsonMap&& other) noexcept;
  ~JsonMap();

  // The value of `key`, or nullptr when the map has no such key.
  const JsonValue* find(std::string_view key) const;
  // Puts the members in byte order of their keys.
  void sort_by_key();

  // Also defined below JsonValue.
  bool contains(std::string_view key) const;
  bool empty() const;
  std::size_t size() const;
  std::vector<value_type>::const_iterator begin() const;
  std::vector<value_type>::const_iterator end() const;

  std::vector<value_type> members;
};

struct JsonValue {
  std::variant<std::monostate, std::string, JsonList, JsonMap> value;

  bool is_null() const { return std::holds_alternative<std::monostate>(value); }
  const std::string* as_text() const { return std::get_if<std::string>(&value); }
  const JsonList* as_list() const { return std::get_if<JsonList>(&value); }
  const JsonMap* as_map() const { return std::get_if<JsonMap>(&value); }
};

inline JsonMap::JsonMap(const JsonMap& other) = default;
inline JsonMap::JsonMap(JsonMap&& other) noexcept = default;
inline JsonMap& JsonMap::operator=(const JsonMap& other) = default;
inline JsonMap& JsonMap::operator=(JsonMap&& other) noexcept = default;
inline JsonMap::~JsonMap() = default;
inline bool JsonMap::contains(std::string_view key) const { return find(key) != nullptr; }
inline bool JsonMap::empty() const { return members.empty(); }
inline std::size_t JsonMap::size() const { return members.size(); }
inline std::vector<JsonMap::value_type>::const_iterator JsonMap::begin() const {
  return members.begin();
}
inline std::vector<JsonMap::value_type>::const_iterator JsonMap::end() const {
  return members.end();
}

// How much a value holds: every value counts one node (map keys do not),
// depth is the number of nested lists and maps (0 for null and text), and
// text_bytes the bytes of its texts and map keys.
struct JsonValueShape {
  std::size_t nodes = 0;
  std::size_t depth = 0;
  std::size_t text_bytes = 0;
};

// Measured without recursion, so any depth is safe.
JsonValueShape measure_json_value(const JsonValue& value);

}  // namespace zav
