// The component's NMEA input: framing, filter, log and hand-over to the decoder.
#include <array>
#include <exception>
#include <utility>

#include "nmea/Address.h"
#include "nmea/Checksum.h"
#include "nmea/SentenceFramer.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {

// The address each sentence type admits, in ordinal order.
constexpr std::array<std::string_view, NMEACommandCount> kAddresses = {
    "$GPAAM", "$GPBWC", "$GPGGA", "$GPGLL", "$GPMSS", "$GPRMB",
    "$GPRMC", "$GPGSA", "$GPGSV", "$GPVTG", "$GPZDA"};

}  // namespace

bool TTavGPSReceiverX::IsSentenceAccepted(std::string_view sentence) const {
  if (ForceCheckSum_ && !IsChecksumValid(sentence)) return false;
  for (std::size_t i = 0; i < kAddresses.size(); ++i) {
    if (HasAddress(sentence, kAddresses[i])) {
      return Commands_.Contains(static_cast<TNMEACommand>(i));
    }
  }
  return false;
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
