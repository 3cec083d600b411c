#pragma once

#include <string>
#include <string_view>

namespace quistleden::json {

// `text` as a quoted JSON string that reads back to the same bytes. Bytes from
// 0x80 up are copied unchanged (UTF-8 stays UTF-8), as are '/' and 0x7F.
std::string QuoteJsonString(std::string_view text);

} // namespace quistleden::json
