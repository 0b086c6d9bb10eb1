/*
 * Forwards each call through the network library's function table to an opaque handle, which stays
 * null when the library can't be loaded; Add and SetAllowed then do nothing and both counts read
 * 0.
 */
#include "platform/sdk/analytics_outbox.h"

#include "platform/log/log.h"
#include "platform/net/net_api.h"
#include "platform/sdk/net_library.h"

namespace gobble {

AnalyticsOutbox::AnalyticsOutbox(const std::filesystem::path& file, OutboxSettings settings) {
  std::string why;
  api_ = NetLibrary(&why);
  if (!api_) {
    Log::Error("analytics outbox: can't open " + file.string() + ": " + why);
    return;
  }
  impl_ = api_->outboxOpen(file.string(), settings);
}

AnalyticsOutbox::~AnalyticsOutbox() {
  // impl_ is set only after api_ was found, so testing it covers both pointers.
  if (impl_) api_->outboxClose(impl_);
}

void AnalyticsOutbox::Add(const std::string& service, const std::vector<std::string>& lines) {
  if (impl_ && !lines.empty()) api_->outboxAdd(impl_, service, lines);
}

void AnalyticsOutbox::SetAllowed(bool allowed) {
  if (impl_) api_->outboxSetAllowed(impl_, allowed);
}

int AnalyticsOutbox::Pending() { return impl_ ? api_->outboxPending(impl_) : 0; }

int AnalyticsOutbox::Posted() const { return impl_ ? api_->outboxPosted(impl_) : 0; }

}  // namespace gobble
