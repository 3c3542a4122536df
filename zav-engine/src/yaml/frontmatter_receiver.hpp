// Builds frontmatter values from YAML parser events: anchors, alias copies,
// "<<" merges, duplicate keys, and the bounds on nesting and alias growth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "yaml/json_value.hpp"
#include "yaml/yaml_events.hpp"

namespace zav {

// Bounds that keep hostile frontmatter from exhausting memory or the stack.
// Anchors and alias copies may make at most MAX_FRONTMATTER_NODES nodes, and
// copy at most ALIAS_TEXT_FACTOR times the YAML text's size plus
// ALIAS_TEXT_ALLOWANCE bytes of text (scalars and keys).
inline constexpr std::size_t MAX_FRONTMATTER_NODES = 1'000'000;
inline constexpr std::size_t MAX_FRONTMATTER_DEPTH = 1'000;
inline constexpr std::size_t ALIAS_TEXT_FACTOR = 64;
inline constexpr std::size_t ALIAS_TEXT_ALLOWANCE = std::size_t{1} << 20;

// The copy of a finished anchored node, with its size for the bounds.
struct AnchoredValue {
  JsonValue value;
  JsonValueShape shape;  // no nodes: no value stored
};

// The anchored nodes by their number. Numbers are given out from 1 in text
// order, so the table is a list indexed by number.
class AnchorTable {
 public:
  // The node stored under `anchor_id`, or nullptr.
  const AnchoredValue* find(std::uint64_t anchor_id) const {
    if (anchor_id == 0 || anchor_id > values_.size()) return nullptr;
    const AnchoredValue& anchored = values_[anchor_id - 1];
    return anchored.shape.nodes != 0 ? &anchored : nullptr;
  }
  // Stores a copy of `value` under `anchor_id` (not 0), replacing any.
  void store(std::uint64_t anchor_id, const JsonValue& value, const JsonValueShape& shape) {
    if (anchor_id > values_.size()) values_.resize(anchor_id);
    AnchoredValue& anchored = values_[anchor_id - 1];
    anchored.value = value;
    anchored.shape = shape;
  }

 private:
  std::vector<AnchoredValue> values_;
};

// The two kinds of an open YAML collection.
struct SequenceFrame {
  JsonList items;
  std::uint64_t anchor_id = 0;
};

// A mapping's entries so far. A key that waits for its value is already the
// last entry, with a null value.
struct MappingFrame {
  static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

  // The entry with `key` among those whose value has come, or NOT_FOUND.
  std::size_t position_of(std::string_view key);
  // Whether the entry at `position` came from a merge and was not overridden.
  bool is_merged(std::size_t position) const {
    return position < merged.size() && merged[position];
  }

  JsonMap entries;
  bool key_pending = false;
  // Entries that only a merge supplied, by position.
  std::vector<bool> merged;
  // Positions of the first `indexed` entries by the hash of their keys; made
  // only once a mapping is large, so that finding a key stays cheap.
  std::unique_ptr<std::unordered_multimap<std::size_t, std::size_t>> index;
  std::size_t indexed = 0;
  std::uint64_t anchor_id = 0;
};

// One open YAML collection.
struct CollectionFrame {
  using Sequence = SequenceFrame;
  using Mapping = MappingFrame;
  std::variant<Sequence, Mapping> kind;
};

// The items of a "<<" list as maps, or the message for an item that is not one.
std::expected<std::vector<JsonMap>, std::string> collect_merge_maps(JsonList list);

class FrontmatterReceiver final : public YamlEventReceiver {
 public:
  // `yaml_size` is the size of the YAML text, which bounds the text that
  // anchors and aliases may copy.
  explicit FrontmatterReceiver(std::size_t yaml_size = 0);

  // Returns false when the open collections nest too deep: the rest of the
  // text must not be read.
  bool on_event(const YamlEvent& event) override;
  void restart() override { *this = FrontmatterReceiver(yaml_size_); }

  const std::optional<std::string>& error() const { return error_; }
  std::vector<JsonValue>& document_roots() { return document_roots_; }

 private:
  // Places a finished node into the innermost open collection, or as a root.
  void insert_node(JsonValue&& value, std::uint64_t anchor_id);
  // Stores `message` as the error, replacing any, and yields nothing to merge.
  std::vector<JsonMap> record_merge_error(std::string message);
  void fail(std::string message);
  CollectionFrame& push_frame();
  void on_collection_end();
  void on_alias(std::uint64_t anchor_id);
  // Builds a scalar without an anchor where it goes in `top`.
  void place_scalar(CollectionFrame& top, const YamlEvent& event);
  void insert_into_mapping(CollectionFrame::Mapping& mapping, JsonValue&& value);
  // Ends the wait of the mapping's last key for its value: where the value
  // goes, or nullptr (and the error) when the key is there already.
  JsonValue* settle_key(CollectionFrame::Mapping& mapping);
  void merge(CollectionFrame::Mapping& mapping, JsonValue&& value);
  // Counts one more copy of a value of that shape; false (and the error)
  // past the bounds.
  bool count_copy(const JsonValueShape& shape);

  std::vector<JsonValue> document_roots_;
  std::vector<CollectionFrame> stack_;
  std::optional<std::string> error_;
  AnchorTable anchors_;
  std::size_t yaml_size_ = 0;
  std::size_t max_copied_text_ = 0;
  std::size_t copied_nodes_ = 0;      // nodes made for anchors and aliases
  std::size_t copied_text_ = 0;       // bytes of text in those nodes
  std::size_t open_collections_ = 0;  // counted from the events, also after an error
};

}  // namespace zav
