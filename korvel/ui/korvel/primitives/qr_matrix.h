#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace korvel::ui {

// The modules of one QR code: a square of `size` × `size`, each dark or light, with no quiet
// zone. Encoded with automatic version selection and error-correction level L.
class QrMatrix final {
public:
    // None when the text is empty or too long for any QR version.
    [[nodiscard]] static std::optional<QrMatrix> encode(const QString& text);

    [[nodiscard]] int size() const { return m_size; }
    [[nodiscard]] bool dark(int x, int y) const { return m_modules[std::size_t(y * m_size + x)]; }

private:
    QrMatrix(int size, std::vector<bool> modules) : m_size(size), m_modules(std::move(modules)) {}

    int m_size;
    std::vector<bool> m_modules;
};

}  // namespace korvel::ui
