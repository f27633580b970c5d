#include "download/DownloadView.h"

namespace {

class TUnshownGauge final : public TProgressGauge {
public:
    void SetMax(int) override {}
    void SetPosition(int) override {}
};

}  // namespace

TProgressGauge &TDownloadView::VerifyGauge()
{
    static TUnshownGauge unshown;
    return unshown;
}
