#pragma once
// A small streaming XML writer: elements opened and closed in order, attribute values and text
// escaped, two spaces of indentation per level.
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavgps::tool {

// Text with & < > " ' as entities, so that it is safe in content and in attribute values alike.
std::string XmlEscape(std::string_view text);

class TXmlWriter {
 public:
  using TAttributes = std::vector<std::pair<std::string, std::string>>;
  explicit TXmlWriter(std::ostream& out);
  void Open(std::string_view name, const TAttributes& attributes = {});
  // An element holding only text, on one line.
  void Leaf(std::string_view name, std::string_view text);
  void Close();
  // Closes every element still open.
  void Finish();

 private:
  void Indent();
  std::ostream& Out_;
  std::vector<std::string> Open_;
};

}  // namespace tavgps::tool
