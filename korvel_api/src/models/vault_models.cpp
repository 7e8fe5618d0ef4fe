#include "models/vault_models.h"

namespace korvel {

VaultItem VaultItem::fromJson(const Json& object)
{
    const auto id = json::optionalInteger(object, {"id"});
    if (!id)
        throw DataFormatError("member \"id\" is required");
    VaultItem item;
    item.id = *id;
    item.kind = json::text(object, {"kind"}, QStringLiteral("login"));
    item.ciphertext = json::text(object, {"ciphertext"});
    item.iv = json::text(object, {"iv"});
    return item;
}

}  // namespace korvel
