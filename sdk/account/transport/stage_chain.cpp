#include "sdk/account/transport/http_stage.h"
#include "sdk/account/transport/http_texts.h"

namespace tavorn {

StageChain::StageChain(std::vector<std::unique_ptr<HttpStage>> stages, std::shared_ptr<HttpTransport> transport)
    : stages_(std::move(stages)), transport_(std::move(transport)) {}

Result<HttpResponse> StageChain::Proceed(HttpRequest& request, int index) const {
    const size_t next = static_cast<size_t>(index + 1);
    if (next < stages_.size()) return stages_[next]->Intercept(request, *this, static_cast<int>(next));
    if (!transport_) return Failure(std::string(http_texts::kNoSession));
    return transport_->Send(request);
}

}  // namespace tavorn
