#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

namespace korvel::testing {

// Animation time in virtual steps while it lives: every running animation and frame ticker
// advances only when `step` is called, however long the test takes in real time.
class VirtualFrames final : public QAnimationDriver {
public:
    VirtualFrames() { install(); }
    ~VirtualFrames() override { uninstall(); }
    Q_DISABLE_COPY_MOVE(VirtualFrames)

    [[nodiscard]] qint64 elapsed() const override { return m_elapsedMs; }

    // One 60 Hz frame by default. Animations started since the last step join first: Qt starts
    // them from the event loop.
    void step(qint64 ms = 16)
    {
        QCoreApplication::processEvents();
        m_elapsedMs += ms;
        advance();
    }

private:
    qint64 m_elapsedMs = 0;
};

}  // namespace korvel::testing
