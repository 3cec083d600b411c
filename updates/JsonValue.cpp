/*
 * Looks up object members by linear scan; the returned pointer lasts only while the member vector
 * stays unchanged.
 */
#include "updates/JsonValue.h"

namespace quistleden::json {

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (kind != kJsonObject)
    return nullptr;
  for (const JsonMember& member : object) {
    if (member.key == key)
      return &member.value;
  }
  return nullptr;
}

} // namespace quistleden::json
