#pragma once
// How monitor shows the fix. On a terminal the fix's fields are laid out in as many lines as
// the terminal's width needs and redrawn in place, with events scrolling above them; elsewhere
// (a pipe, a file) each new fix is one plain line.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tavgps::tool {

// The fields laid out in lines of at most columns - 1 characters (the last column would wrap
// early on some terminals), fields kept whole and joined by two blanks.
std::vector<std::string> LayOut(const std::vector<std::string>& fields, int columns);

class TFixDisplay {
 public:
  // columns gives the terminal's width now, 0 when unknown (80 is assumed then).
  TFixDisplay(std::ostream& out, bool terminal, std::function<int()> columns);
  bool Terminal() const { return Terminal_; }
  // A line of its own: above the fix on a terminal.
  void Event(const std::string& text);
  // The fix now. Off a terminal a line is written only when key (the fix's epoch) changes.
  void Fix(const std::vector<std::string>& fields, const std::string& key);
  // Leaves the fix where it is, the cursor below it; later events are not followed by it.
  void End();

 private:
  int Columns() const;
  void Erase();
  void Draw();
  std::ostream& Out_;
  bool Terminal_;
  std::function<int()> ColumnsNow_;
  std::vector<std::string> Fields_;
  std::vector<std::string> Drawn_;  // the lines on the screen now, empty when none
  std::string Key_;
};

}  // namespace tavgps::tool
