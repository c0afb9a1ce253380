#pragma once
// The field cursor as the decoders walk it: each step skips the current field and looks at
// the next, so the first step passes over the address.
#include <string_view>

#include "nmea/FieldReaders.h"

namespace tavgps {

class TFieldWalk {
 public:
  explicit TFieldWalk(std::string_view sentence) : cursor_(sentence) {}

  // Skips a field and peeks at the next one, up to its ",".
  std::string_view Next() {
    cursor_ = SkipField(cursor_);
    return PeekField(cursor_);
  }
  // As Next, for a field that may be the last one of the sentence.
  std::string_view NextLast() {
    cursor_ = SkipField(cursor_);
    return PeekLastField(cursor_);
  }
  // Skips fields without looking at them.
  void Skip(int count = 1) {
    for (int i = 0; i < count; ++i) cursor_ = SkipField(cursor_);
  }
  std::string_view Cursor() const { return cursor_; }
  void SetCursor(std::string_view cursor) { cursor_ = cursor; }

 private:
  std::string_view cursor_;
};

}  // namespace tavgps
