#include "yaml/json_value.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace zav {

JsonMap::JsonMap(std::initializer_list<value_type> initial) : members(initial) {
  sort_by_key();
}

namespace {

// A key's first eight bytes as a number that orders as they do (shorter
// keys are filled with zero bytes); keys with equal numbers are compared
// whole.
struct KeyOrder {
  std::uint64_t prefix;
  std::size_t position;
};

std::uint64_t key_prefix(const std::string& key) {
  std::uint64_t prefix = 0;
  if (key.size() >= 8) {
    std::memcpy(&prefix, key.data(), 8);
    // The first byte is to be the most significant one.
    return std::endian::native == std::endian::little ? std::byteswap(prefix) : prefix;
  }
  for (std::size_t i = 0; i < key.size(); ++i) {
    prefix |= std::uint64_t{static_cast<unsigned char>(key[i])} << (56 - 8 * i);
  }
  return prefix;
}

}  // namespace

void JsonMap::sort_by_key() {
  std::size_t count = members.size();
  if (count < 2) return;
  // Small maps, most of them, are ordered without an allocation.
  constexpr std::size_t SMALL = 32;
  std::array<KeyOrder, SMALL> small;
  std::vector<KeyOrder> large;
  if (count > SMALL) large.resize(count);
  KeyOrder* order = count > SMALL ? large.data() : small.data();
  bool in_order = true;
  for (std::size_t i = 0; i < count; ++i) {
    order[i] = {key_prefix(members[i].first), i};
    if (i > 0 && order[i].prefix <= order[i - 1].prefix) in_order = false;
  }
  if (in_order) return;
  // std::string orders its bytes as unsigned values (char_traits<char>).
  std::sort(order, order + count, [&](const KeyOrder& a, const KeyOrder& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return members[a.position].first < members[b.position].first;
  });
  // Each member moves once, cycle by cycle of the permutation.
  for (std::size_t start = 0; start < count; ++start) {
    if (order[start].position == start) continue;
    value_type held = std::move(members[start]);
    std::size_t at = start;
    while (order[at].position != start) {
      std::size_t from = order[at].position;
      members[at] = std::move(members[from]);
      order[at].position = at;
      at = from;
    }
    members[at] = std::move(held);
    order[at].position = at;
  }
}

const JsonValue* JsonMap::find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

JsonValueShape measure_json_value(const JsonValue& value) {
  if (const auto* text = value.as_text()) return {1, 0, text->size()};
  if (value.is_null()) return {1, 0, 0};
  JsonValueShape shape;
  // Values still to visit, each with the number of collections around it.
  std::vector<std::pair<const JsonValue*, std::size_t>> pending;
  pending.reserve(16);
  pending.emplace_back(&value, 0);
  while (!pending.empty()) {
    auto [node, around] = pending.back();
    pending.pop_back();
    ++shape.nodes;
    if (const auto* text = node->as_text()) {
      shape.text_bytes += text->size();
    } else if (const auto* list = node->as_list()) {
      shape.depth = std::max(shape.depth, around + 1);
      for (const auto& item : *list) pending.emplace_back(&item, around + 1);
    } else if (const auto* map = node->as_map()) {
      shape.depth = std::max(shape.depth, around + 1);
      for (const auto& [key, item] : *map) {
        shape.text_bytes += key.size();
        pending.emplace_back(&item, around + 1);
      }
    }
  }
  return shape;
}

}  // namespace zav
