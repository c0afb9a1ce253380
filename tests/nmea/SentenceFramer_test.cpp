// The framer on its own, without the component's filter: every "$" to the first line end
// after it, whatever the checksum or address, at every split of the input.
#include "nmea/SentenceFramer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavgps::test {
namespace {

using TSentences = std::vector<std::string>;

TSentences Frame(const std::vector<std::string_view>& chunks, std::string& pending) {
  std::string joined;
  TSentences out;
  for (const std::string_view chunk : chunks) {
    FrameSentences(pending, joined, chunk,
                   [&out](std::string_view sentence) { out.emplace_back(sentence); });
  }
  return out;
}

TEST(SentenceFramer, FramesAlikeAtEverySplitAndInOneByteChunks) {
  const std::string data =
      "noise$A,1*00\r\n"      // text before the "$" is dropped
      "$B,2\r$C\r\n"          // a lone "\r" is data; the sentence runs to the "\r\n"
      "\n\r\n"                // line ends without a "$" frame nothing
      "$D$E,5\r\n"            // glued: from the first "$"
      "$F,unfinished";
  const TSentences expected = {"$A,1*00", "$B,2\r$C", "$D$E,5"};
  for (std::size_t cut = 0; cut <= data.size(); ++cut) {
    std::string pending;
    const std::string_view all(data);
    EXPECT_EQ(Frame({all.substr(0, cut), all.substr(cut)}, pending), expected) << "split at " << cut;
    EXPECT_EQ(pending, "$F,unfinished") << "split at " << cut;
  }
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < data.size(); ++i) bytes.push_back(std::string_view(data).substr(i, 1));
  std::string pending;
  EXPECT_EQ(Frame(bytes, pending), expected) << "one-byte chunks";
  EXPECT_EQ(pending, "$F,unfinished");
}

TEST(SentenceFramer, KeepsASentenceOf4095BytesAndDropsOneOf4096) {
  const std::string longest = "$" + std::string(4094, 'x');
  const std::string tooLong = "$" + std::string(4095, 'y');
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{10000}}) {
    const std::string data = longest + "\r\n" + tooLong + "\r\n$Z\r\n";
    std::vector<std::string_view> chunks;
    for (std::size_t i = 0; i < data.size(); i += chunk)
      chunks.push_back(std::string_view(data).substr(i, chunk));
    std::string pending;
    EXPECT_EQ(Frame(chunks, pending), (TSentences{longest, "$Z"})) << "chunks of " << chunk;
    EXPECT_TRUE(pending.empty()) << "chunks of " << chunk;
  }
}

}  // namespace
}  // namespace tavgps::test
