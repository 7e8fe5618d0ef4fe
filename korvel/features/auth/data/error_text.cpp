#include "features/auth/data/error_text.h"

#include "errors.h"
#include "features/auth/data/magic_link_auth_client.h"
#include "platform/method_channel.h"
#include "util/json.h"

namespace korvel {

QString errorText(const std::exception_ptr& error)
{
    if (!error)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const MagicLinkException& e) {
        return e.toString();
    } catch (const KorvelApiException& e) {
        return e.toString();
    } catch (const KorvelTransportException& e) {
        return e.toString();
    } catch (const PlatformException& e) {
        return e.toString();
    } catch (const MissingPluginException& e) {
        return e.toString();
    } catch (const Json::parse_error& e) {
        return QStringLiteral("FormatException: not valid JSON (at byte %1)").arg(e.byte);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace korvel
