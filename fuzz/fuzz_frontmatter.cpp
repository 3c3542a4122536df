// YAML frontmatter of any bytes that are UTF-8: a map or a message, never a
// crash, and a map always writes as canonical JSON. Texts that come from
// UTF-8 input stay UTF-8, in the map and in the message alike, and every map
// holds its keys once each, in byte order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.hpp"
#include "yaml/canonical_json.hpp"
#include "yaml/frontmatter_yaml.hpp"

namespace {

// True when every map in `root` holds its keys in strictly rising byte order.
bool keys_in_order(const zav::JsonMap& root) {
  std::vector<const zav::JsonValue*> pending;
  auto map_in_order = [&](const zav::JsonMap& map) {
    const std::string* previous = nullptr;
    for (const auto& [key, value] : map) {
      if (previous != nullptr && !(*previous < key)) return false;
      previous = &key;
      pending.push_back(&value);
    }
    return true;
  };
  if (!map_in_order(root)) return false;
  while (!pending.empty()) {
    const zav::JsonValue* value = pending.back();
    pending.pop_back();
    if (const auto* map = value->as_map()) {
      if (!map_in_order(*map)) return false;
    } else if (const auto* list = value->as_list()) {
      for (const auto& item : *list) pending.push_back(&item);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!zav::is_valid_utf8(text)) return -1;
  auto map = zav::parse_frontmatter(text);
  std::string json;
  if (map) {
    zav::write_canonical_json(*map, json);
    if (!keys_in_order(*map)) __builtin_trap();
  }
  if (!zav::is_valid_utf8(map ? json : map.error())) __builtin_trap();
  return 0;
}
