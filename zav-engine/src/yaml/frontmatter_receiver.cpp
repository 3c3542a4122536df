/*
 * Turns YAML parser events into JsonValue trees. on_event routes each event: an open collection is
 * a CollectionFrame on stack_, and each finished node goes through insert_node into the innermost
 * frame or, with no frame open, into document_roots_. A mapping keeps its pending key as its last
 * member with a null value until the value arrives; settle_key then rejects duplicates, though a
 * key may override one entry that a "<<" merge supplied. Anchored nodes are stored as copies, and
 * these copies and every alias copy are charged to count_copy's bounds. After an error, events are
 * still counted for depth but otherwise ignored.
 */
#include "yaml/frontmatter_receiver.hpp"

#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <utility>

namespace zav {
namespace {

constexpr std::string_view YAML_CORE_TAG_PREFIX = "tag:yaml.org,2002:";
constexpr std::string_view MERGE_KEY = "<<";

// An explicit core null tag makes any scalar null. Without one, only plain scalars can be null, so
// a quoted "null" or '' stays text.
bool is_null_scalar(const YamlEvent& event) {
  if (event.tag && event.tag->handle == YAML_CORE_TAG_PREFIX && event.tag->suffix == "null") {
    return true;
  }
  if (event.style != ScalarStyle::Plain) return false;
  std::string_view text = event.text;
  return text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL";
}

// A null scalar leaves the value as default-built; any other scalar holds its text.
JsonValue scalar_value(const YamlEvent& event) {
  JsonValue value;
  if (!is_null_scalar(event)) value.value.emplace<std::string>(event.text);
  return value;
}

}  // namespace

// The text bound is yaml_size * 64 + 1 MiB, saturating at SIZE_MAX when that sum would overflow.
// Example: 1000 bytes of YAML allow 64000 + 1048576 = 1112576 copied bytes.
FrontmatterReceiver::FrontmatterReceiver(std::size_t yaml_size)
    : yaml_size_(yaml_size),
      max_copied_text_(yaml_size > (SIZE_MAX - ALIAS_TEXT_ALLOWANCE) / ALIAS_TEXT_FACTOR
                           ? SIZE_MAX
                           : yaml_size * ALIAS_TEXT_FACTOR + ALIAS_TEXT_ALLOWANCE) {}

// The maps are moved out of the list in order. The first item that is not a map ends the search
// with a message, and nothing is returned for the items before it.
std::expected<std::vector<JsonMap>, std::string> collect_merge_maps(JsonList list) {
  std::vector<JsonMap> maps;
  maps.reserve(list.size());
  for (JsonValue& item : list) {
    auto* map = std::get_if<JsonMap>(&item.value);
    if (map == nullptr) return std::unexpected("YAML merge sequence items must be mappings");
    maps.push_back(std::move(*map));
  }
  return maps;
}

bool FrontmatterReceiver::on_event(const YamlEvent& event) {
  bool opens =
      event.type == YamlEventType::SequenceStart || event.type == YamlEventType::MappingStart;
  bool closes = event.type == YamlEventType::SequenceEnd || event.type == YamlEventType::MappingEnd;
  // Depth is counted before the error check, so deep nesting stops the reading even after an
  // earlier error. Only the first error message is kept.
  if (opens && ++open_collections_ > MAX_FRONTMATTER_DEPTH) {
    if (!error_) fail("frontmatter nesting is too deep");
    return false;
  }
  // The guard keeps a stray end event from taking the count below zero.
  if (closes && open_collections_ > 0) --open_collections_;
  // After an error the remaining events are accepted but build nothing.
  if (error_) return true;

  switch (event.type) {
    case YamlEventType::Scalar:
      // An unanchored scalar inside a collection is built in place. An anchored scalar, or one at
      // the root, goes through insert_node so that it can be stored and placed as a root.
      if (event.anchor_id == 0 && !stack_.empty()) {
        place_scalar(stack_.back(), event);
      } else {
        insert_node(scalar_value(event), event.anchor_id);
      }
      break;
    case YamlEventType::SequenceStart:
      push_frame().kind.emplace<CollectionFrame::Sequence>().anchor_id = event.anchor_id;
      break;
    case YamlEventType::MappingStart:
      push_frame().kind.emplace<CollectionFrame::Mapping>().anchor_id = event.anchor_id;
      break;
    case YamlEventType::SequenceEnd:
    case YamlEventType::MappingEnd:
      on_collection_end();
      break;
    case YamlEventType::Alias:
      on_alias(event.anchor_id);
      break;
    default:
      break;  // stream and document boundaries change nothing
  }
  return true;
}

CollectionFrame& FrontmatterReceiver::push_frame() {
  // Room for the usual depth at once, so frames are not moved as it grows.
  if (stack_.capacity() == 0) stack_.reserve(8);
  return stack_.emplace_back();
}

void FrontmatterReceiver::fail(std::string message) {
  error_ = std::move(message);
}

// The bounds are checked by subtraction, which cannot overflow because the copied totals never
// exceed their bounds.
bool FrontmatterReceiver::count_copy(const JsonValueShape& shape) {
  if (shape.nodes > MAX_FRONTMATTER_NODES - copied_nodes_ ||
      shape.text_bytes > max_copied_text_ - copied_text_) {
    fail("frontmatter is too large after alias expansion");
    return false;
  }
  copied_nodes_ += shape.nodes;
  copied_text_ += shape.text_bytes;
  return true;
}

void FrontmatterReceiver::on_collection_end() {
  if (stack_.empty()) return fail("unexpected YAML collection end");
  // The contents move out of the frame, which is dropped in place.
  JsonValue value;
  std::uint64_t anchor_id = 0;
  if (auto* sequence = std::get_if<CollectionFrame::Sequence>(&stack_.back().kind)) {
    value.value = std::move(sequence->items);
    anchor_id = sequence->anchor_id;
  } else {
    auto& mapping = std::get<CollectionFrame::Mapping>(stack_.back().kind);
    // A mapping that ends on a key with no value is an error; the frame is still popped so that
    // the stack stays balanced.
    if (mapping.key_pending) {
      stack_.pop_back();
      return fail("mapping key has no value");
    }
    // The entries are sorted only once the mapping is complete. Until then the positions used by
    // merged and by index stay valid.
    mapping.entries.sort_by_key();
    value.value = std::move(mapping.entries);
    anchor_id = mapping.anchor_id;
  }
  stack_.pop_back();
  insert_node(std::move(value), anchor_id);
}

void FrontmatterReceiver::on_alias(std::uint64_t anchor_id) {
  const AnchoredValue* found = anchors_.find(anchor_id);
  // An anchor is stored only when its node completes, so an alias inside its own anchored node
  // finds nothing.
  if (found == nullptr) return fail("frontmatter contains a cyclic YAML anchor");
  const AnchoredValue& anchored = *found;
  // Example: with 998 open frames, a copied value 3 deep gives 1001, which is over 1000.
  if (stack_.size() + anchored.shape.depth > MAX_FRONTMATTER_DEPTH) {
    return fail("frontmatter nesting is too deep");
  }
  if (!count_copy(anchored.shape)) return;
  // Anchor 0 keeps the copy from being stored again.
  insert_node(JsonValue(anchored.value), 0);
}

void FrontmatterReceiver::insert_node(JsonValue&& value, std::uint64_t anchor_id) {
  if (anchor_id != 0) {
    JsonValueShape shape = measure_json_value(value);
    if (!count_copy(shape)) return;
    anchors_.store(anchor_id, value, shape);
  }
  if (stack_.empty()) {
    document_roots_.push_back(std::move(value));
    return;
  }
  CollectionFrame& top = stack_.back();
  if (auto* sequence = std::get_if<CollectionFrame::Sequence>(&top.kind)) {
    if (sequence->items.empty()) sequence->items.reserve(4);  // grown once for short lists
    sequence->items.push_back(std::move(value));
  } else {
    insert_into_mapping(std::get<CollectionFrame::Mapping>(top.kind), std::move(value));
  }
}

std::size_t MappingFrame::position_of(std::string_view key) {
  // Small mappings, most of them, are searched in turn; larger ones through
  // the index, brought up to date first.
  constexpr std::size_t INDEXED_FROM = 32;
  const auto& members = entries.members;
  // A pending key is excluded so that it does not find itself. Example: 5 members with a key
  // pending leaves 4 to search.
  std::size_t settled = key_pending ? members.size() - 1 : members.size();
  if (settled < INDEXED_FROM) {
    for (std::size_t i = 0; i < settled; ++i) {
      if (members[i].first == key) return i;
    }
    return NOT_FOUND;
  }
  std::hash<std::string_view> hash;
  if (index == nullptr) index = std::make_unique<decltype(index)::element_type>();
  // The index is brought up to date from where it last stopped. Equal hashes are resolved by
  // comparing the keys themselves.
  for (; indexed < settled; ++indexed) index->emplace(hash(members[indexed].first), indexed);
  auto [from, to] = index->equal_range(hash(key));
  for (; from != to; ++from) {
    if (members[from->second].first == key) return from->second;
  }
  return NOT_FOUND;
}

void FrontmatterReceiver::place_scalar(CollectionFrame& top, const YamlEvent& event) {
  if (auto* sequence = std::get_if<CollectionFrame::Sequence>(&top.kind)) {
    if (sequence->items.empty()) sequence->items.reserve(4);  // grown once for short lists
    JsonValue& item = sequence->items.emplace_back();
    if (!is_null_scalar(event)) item.value.emplace<std::string>(event.text);
    return;
  }
  auto& mapping = std::get<CollectionFrame::Mapping>(top.kind);
  auto& members = mapping.entries.members;
  // Without a pending key the scalar becomes a key, appended with a null value.
  if (!mapping.key_pending) {
    if (is_null_scalar(event)) return fail("frontmatter keys must be strings");
    if (members.empty()) members.reserve(8);
    members.emplace_back(std::piecewise_construct, std::forward_as_tuple(event.text),
                         std::forward_as_tuple());
    mapping.key_pending = true;
    return;
  }
  // A scalar given as the value of "<<" is passed on to merge, which rejects it.
  if (members.back().first == MERGE_KEY) return insert_into_mapping(mapping, scalar_value(event));
  JsonValue* slot = settle_key(mapping);
  if (slot == nullptr) return;
  // The slot is empty, unless the value replaces a merged one.
  if (is_null_scalar(event)) {
    slot->value.emplace<std::monostate>();
  } else {
    slot->value.emplace<std::string>(event.text);
  }
}

void FrontmatterReceiver::insert_into_mapping(CollectionFrame::Mapping& mapping,
                                              JsonValue&& value) {
  auto& members = mapping.entries.members;
  if (!mapping.key_pending) {
    auto* key = std::get_if<std::string>(&value.value);
    if (key == nullptr) return fail("frontmatter keys must be strings");
    if (members.empty()) members.reserve(8);
    members.emplace_back(std::move(*key), JsonValue{});
    mapping.key_pending = true;
    return;
  }
  if (members.back().first == MERGE_KEY) {
    // The "<<" entry is removed, so it never appears among the mapping's members.
    members.pop_back();
    mapping.key_pending = false;
    return merge(mapping, std::move(value));
  }
  if (JsonValue* slot = settle_key(mapping)) *slot = std::move(value);
}

JsonValue* FrontmatterReceiver::settle_key(CollectionFrame::Mapping& mapping) {
  auto& members = mapping.entries.members;
  // This runs while key_pending is still true, so the search leaves out the key being settled.
  std::size_t earlier = mapping.position_of(members.back().first);
  mapping.key_pending = false;
  if (earlier == MappingFrame::NOT_FOUND) return &members.back().second;
  // A merged entry may be overridden once. Clearing its flag makes any later value for the same
  // key a duplicate.
  if (!mapping.is_merged(earlier)) {
    fail("duplicated key in mapping: " + members.back().first);
    return nullptr;
  }
  // The mapping's own value replaces the merged one and wins from now on.
  mapping.merged[earlier] = false;
  // The value takes the merged entry's position, and the pending entry is dropped.
  members.pop_back();
  return &members[earlier].second;
}

std::vector<JsonMap> FrontmatterReceiver::record_merge_error(std::string message) {
  fail(std::move(message));
  return {};
}

void FrontmatterReceiver::merge(CollectionFrame::Mapping& mapping, JsonValue&& value) {
  std::vector<JsonMap> maps;
  if (auto* map = std::get_if<JsonMap>(&value.value)) {
    maps.push_back(std::move(*map));
  } else if (auto* list = std::get_if<JsonList>(&value.value)) {
    auto collected = collect_merge_maps(std::move(*list));
    // When the list holds something other than a map, the error is recorded and nothing is merged.
    maps = collected ? std::move(*collected) : record_merge_error(std::move(collected.error()));
  } else {
    return fail("YAML merge value must be a mapping");
  }
  // The entries move over whole; one whose key is there already is dropped.
  auto& members = mapping.entries.members;
  for (JsonMap& map : maps) {
    for (auto& member : map.members) {
      // A key that is already present wins, whether it is the mapping's own or came from an
      // earlier merge. Example: <<: [{a: 1}, {a: 2}] keeps a: 1.
      if (mapping.position_of(member.first) != MappingFrame::NOT_FOUND) continue;
      members.push_back(std::move(member));
      // New entries are flagged as merged; the mapping's own entries, filled in by resize, stay
      // false.
      mapping.merged.resize(members.size());
      mapping.merged.back() = true;
    }
  }
}

}  // namespace zav
