// The component's NMEA input: framing, filter and log, then each sentence to the decoders.
#include <exception>
#include <utility>

#include "nmea/SentenceFilter.h"
#include "nmea/SentenceFramer.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

bool TTavGPSReceiverX::IsSentenceAccepted(std::string_view sentence) const {
  return PassesFilter(sentence, ForceCheckSum_, Commands_, Talkers_);
}

bool TTavGPSReceiverX::AcceptAndLog(std::string_view sentence) {
  if (!IsSentenceAccepted(sentence)) return false;
  if (NMEALog_) {
    // A log that cannot be written costs its line only: the sentence is still decoded and
    // the next one tries the log again.
    try {
      WriteLog(sentence);
    } catch (const std::exception&) {
    }
  }
  return true;
}

std::vector<std::string> TTavGPSReceiverX::ExtractSentences(std::string_view chunk) {
  std::vector<std::string> sentences;
  FrameSentences(PendingData_, JoinedSentence_, chunk, [&](std::string_view sentence) {
    if (AcceptAndLog(sentence)) sentences.emplace_back(sentence);
  });
  return sentences;
}

void TTavGPSReceiverX::ProcessReceived(std::string_view chunk) {
  // Same framing as ExtractSentences, without copying each sentence. The scratch is held
  // locally while the sentences are decoded: a handler may feed the component a chunk of its
  // own, which must not overwrite the sentences still to be decoded.
  std::string joined = std::move(JoinedSentence_);
  std::vector<std::string_view> accepted = std::move(AcceptedSentences_);
  accepted.clear();
  FrameSentences(PendingData_, joined, chunk, [&](std::string_view sentence) {
    if (AcceptAndLog(sentence)) accepted.push_back(sentence);
  });
  for (const std::string_view sentence : accepted) ParseSentence(sentence);
  accepted.clear();
  JoinedSentence_ = std::move(joined);
  AcceptedSentences_ = std::move(accepted);
}

}  // namespace tavgps
