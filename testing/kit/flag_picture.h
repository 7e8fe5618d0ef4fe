#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>

namespace korvel::testing {

// A red 160 × 107 PNG picture, standing in for a country's flag.
inline std::string flagPng()
{
    QImage image(160, 107, QImage::Format_RGB32);
    image.fill(QColor(0xbc, 0x00, 0x2d));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace korvel::testing
