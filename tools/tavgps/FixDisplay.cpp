/*
 * Keeps a block of fix fields up to date at the bottom of a terminal, or writes plain lines
 * elsewhere. Fields_ holds the latest fix and Drawn_ the lines on the screen; Erase uses Drawn_ to
 * find the way back up, so it must run before Draw replaces them.
 */
#include "tavgps/FixDisplay.h"

#include <algorithm>
#include <ostream>

namespace tavgps::tool {
namespace {

constexpr int kAssumedColumns = 80;
constexpr const char* kGap = "  ";

std::string Joined(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : kGap) + field;
  return line;
}

}  // namespace

std::vector<std::string> LayOut(const std::vector<std::string>& fields, int columns) {
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 2) - 1);
  std::vector<std::string> lines;
  for (const std::string& field : fields) {
    // The 2 is the length of kGap. At 80 columns the width is 79: after 40 characters a field of
    // 37 still fits, one of 38 starts a new line. A field longer than the width gets its own line.
    if (!lines.empty() && lines.back().size() + 2 + field.size() <= width)
      lines.back() += kGap + field;
    else
      lines.push_back(field);
  }
  return lines;
}

TFixDisplay::TFixDisplay(std::ostream& out, bool terminal, std::function<int()> columns)
    : Out_(out), Terminal_(terminal), ColumnsNow_(std::move(columns)) {}

int TFixDisplay::Columns() const {
  const int columns = ColumnsNow_ ? ColumnsNow_() : 0;
  return columns > 0 ? columns : kAssumedColumns;
}

void TFixDisplay::Event(const std::string& text) {
  Erase();
  Out_ << text << "\n";
  if (Terminal_) Draw();
  Out_.flush();
}

void TFixDisplay::Fix(const std::vector<std::string>& fields, const std::string& key) {
  if (!Terminal_) {
    // Key_ starts empty, so a first fix with an empty key writes nothing.
    if (key == Key_) return;
    Key_ = key;
    Out_ << Joined(fields) << "\n";
    Out_.flush();
    return;
  }
  Fields_ = fields;
  if (!Drawn_.empty() && LayOut(Fields_, Columns()) == Drawn_) return;
  Erase();
  Draw();
  Out_.flush();
}

void TFixDisplay::End() {
  if (!Drawn_.empty()) Out_ << "\n";
  // With both lists empty, a later Event neither erases this block nor draws it again.
  Drawn_.clear();
  Fields_.clear();
  Out_.flush();
}

// Back to the first line drawn and clear to the end of the screen. A narrower terminal than at
// drawing time has wrapped the lines: count the rows they take now.
void TFixDisplay::Erase() {
  if (Drawn_.empty()) return;
  const std::size_t columns = static_cast<std::size_t>(Columns());
  std::size_t rows = 0;
  // Rounds up: 100 characters on 40 columns take (100 + 39) / 40 = 3 rows.
  for (const std::string& line : Drawn_)
    rows += std::max<std::size_t>(1, (line.size() + columns - 1) / columns);
  Out_ << '\r';
  // The cursor is on the last row. Terminals take a count of 0 as 1, so a single row must skip the
  // move.
  if (rows > 1) Out_ << "\033[" << rows - 1 << 'A';
  Out_ << "\033[J";
  Drawn_.clear();
}

void TFixDisplay::Draw() {
  if (Fields_.empty()) return;
  Drawn_ = LayOut(Fields_, Columns());
  for (std::size_t i = 0; i < Drawn_.size(); ++i) Out_ << (i > 0 ? "\n" : "") << Drawn_[i];
}

}  // namespace tavgps::tool
