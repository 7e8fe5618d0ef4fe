#include "features/settings/presentation/version_tap_counter.h"

namespace korvel {

bool VersionTapCounter::tap(TimePoint now)
{
    if (!m_first || now - *m_first > kWindow) {
        m_first = now;
        m_count = 1;
        return false;
    }
    if (++m_count < kTaps)
        return false;
    m_first.reset();
    m_count = 0;
    return true;
}

}  // namespace korvel
