// PLACEHOLDER until the platform environments land.
#include "receiver/Environment.h"
namespace tavgps {
namespace {
class TPlaceholderEnvironment : public IEnvironment {
 public:
  // The default regime is tzQueryFailed, for which LocalFromUTC gives 0 whatever the UTC value.
  TTimeZoneInfo TimeZone() const override { return {}; }
  char DecimalSeparator() const override { return '.'; }
  std::string LocalDateText() const override { return ""; }
  std::string LocalTimeText() const override { return ""; }
  std::string ExecutableDirectory() const override { return "./"; }
};
}  // namespace
// Each platform backend defines this same function, so a program can link only one of them.
std::unique_ptr<IEnvironment> MakeSystemEnvironment() {
  return std::make_unique<TPlaceholderEnvironment>();
}
}  // namespace tavgps
