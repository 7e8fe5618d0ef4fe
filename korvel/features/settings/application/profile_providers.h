#pragma once

#include "features/settings/data/profile_cache_store.h"
#include "models/profile_models.h"
#include "profile_client.h"
#include "state/provider_container.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace korvel {

// Sends the changed profile fields (wire key → text) and yields the profile the back end returns.
using ProfileSave = std::function<QCoro::Task<Profile>(WireFields changes)>;

// Start-up overrides it.
extern const Provider<std::shared_ptr<ProfileClient>> profileClientProvider;
// The keychain cache of the profile.
extern const Provider<std::shared_ptr<ProfileCacheStore>> profileCacheStoreProvider;
// The signed-in user's profile, kept in the cache on every fetch; when the fetch fails, that user's
// cached copy, else the failure. Signed out it fails with std::logic_error "profile requested while
// signed out". Recomputed on every session notification.
extern const AsyncProvider<Profile> profileProvider;
// Saves and caches the returned profile; it does not recompute profileProvider (the screens
// invalidate it). Every failure reaches the caller.
extern const Provider<ProfileSave> profileSaveProvider;

}  // namespace korvel
