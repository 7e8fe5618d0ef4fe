#include "ui/korvel/primitives/qr_matrix.h"

#include <qrencode.h>

#include <memory>

namespace korvel::ui {

std::optional<QrMatrix> QrMatrix::encode(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // All of the text's bytes in byte mode, so no character (a NUL included) cuts it short.
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code)
        return std::nullopt;
    const int size = code->width;
    std::vector<bool> modules(std::size_t(size) * std::size_t(size));
    for (std::size_t i = 0; i < modules.size(); ++i)
        modules[i] = (code->data[i] & 1) != 0;
    return QrMatrix(size, std::move(modules));
}

}  // namespace korvel::ui
