/*
 * XML goes straight to the stream as calls arrive, while a stack of open element names supplies
 * both the indentation depth and the closing tags. Open pushes a name, Close pops it, and Leaf
 * leaves the stack alone. Element and attribute names are written as given; only values and text
 * are escaped.
 */
#include "tavgps/XmlWriter.h"

namespace tavgps::tool {

std::string XmlEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char ch : text) {
    switch (ch) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += ch;
    }
  }
  return escaped;
}

TXmlWriter::TXmlWriter(std::ostream& out) : Out_(out) {
  Out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

void TXmlWriter::Indent() {
  for (std::size_t i = 0; i < Open_.size(); ++i) Out_ << "  ";
}

void TXmlWriter::Open(std::string_view name, const TAttributes& attributes) {
  Indent();
  Out_ << '<' << name;
  for (const auto& [key, value] : attributes) Out_ << ' ' << key << "=\"" << XmlEscape(value) << '"';
  Out_ << ">\n";
  // Pushed after the tag is written, so only the children are indented deeper.
  Open_.emplace_back(name);
}

void TXmlWriter::Leaf(std::string_view name, std::string_view text) {
  Indent();
  Out_ << '<' << name << '>' << XmlEscape(text) << "</" << name << ">\n";
}

void TXmlWriter::Close() {
  if (Open_.empty()) return;
  const std::string name = std::move(Open_.back());
  // Popped before Indent, so the closing tag lines up with its opening one.
  Open_.pop_back();
  Indent();
  Out_ << "</" << name << ">\n";
}

void TXmlWriter::Finish() {
  while (!Open_.empty()) Close();
}

}  // namespace tavgps::tool
