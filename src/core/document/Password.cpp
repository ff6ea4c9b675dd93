// The user's password of an information base: an infoitem of its control database
// whose leaf holds a hash of the password, and the Password command.

#include "document/CTavloDoc.h"
#include "document/ControlFile.h"
#include "document/PasswordHash.h"
#include "model/InternalError.h"
#include "model/NumberInterval.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "storage/ChangeGroupGuard.h"
#include "storage/Engine.h"
#include "storage/InfoitemQuery.h"
#include "storage/Schema.h"

#include <stdexcept>

namespace tavlo {

// Returns the id of the first password row that holds over all time as of the clock's present, or
// 0 when the control store is closed, the dynaset is null or no row is found.
std::int32_t CTavloDoc::readPasswordInfoitem() {
    if (!controlStore_.isOpen()) {
        return 0;
    }
    std::int32_t id = 0;
    // findOrAddText may add the entity and attribute texts. The lookup runs in its own change
    // group so that those additions can be dropped again.
    ChangeGroupGuard lookup(controlStore_);
    {
        InfoitemQuery query;
        query.nodeEntities = {controlStore_.findOrAddText(kControlBaseEntity, controlWords_)};
        query.nodeNumber = NumberInterval::unknown();
        query.stems = {controlStore_.findOrAddText(kPasswordAttribute, controlWords_)};
        query.tense = Tense::Is;
        query.from = kSinceAlways;
        query.to = kForEver;
        const std::unique_ptr<storage::Dynaset> rows =
            controlStore_.selectInfoitems(query, Moment::fromClock(clockMoment(clock_)));
        if (rows && !rows->isEof()) {
            id = rows->intField(storage::col::kRowId);
        }
    }
    // The texts added only to look the password up are given back.
    lookup.cancel();
    return id;
}

// Hashes the password and states it from kSinceAlways to kForEver on the control base's object, at
// moment. A refusal is returned only when hashing fails. changePassword calls this inside its
// change group and cancels that group on a refusal.
std::optional<Refusal> CTavloDoc::writePassword(std::string_view password, std::int32_t moment) {
    const std::optional<std::string> hash = hashPassword(password);
    if (!hash) {
        return Refusal("The password could not be protected (not enough memory).");
    }
    const std::int32_t entity = controlStore_.findOrAddText(kControlBaseEntity, controlWords_);
    std::vector<std::int32_t> objects;
    controlStore_.searchQuantities(NumberInterval::unknown(), {entity}, objects);
    // An existing object link is found by search, and its id is negated to be used as a node. A
    // link made by findOrAddLink is used as returned.
    const std::int32_t object = objects.empty()
                                    ? controlStore_.findOrAddLink(NumberInterval::kInfinity, entity)
                                    : -objects.front();
    const std::int32_t leaf = controlStore_.findOrAddText(*hash, controlWords_);
    // The hash is read back so that passwordMatches later checks exactly the bytes hashPassword
    // made. A text that cannot be read back also throws.
    if (controlStore_.readText(leaf) != *hash) {
        // The text rules of the store must never alter the hash.
        throw std::logic_error("the password hash was not stored as it is");
    }
    const std::int32_t stem = controlStore_.findOrAddText(kPasswordAttribute, controlWords_);
    // A null observer means no view is told about control rows.
    controlStore_.addInfoitem(nullptr, object, stem, leaf, kSinceAlways, kForEver, moment);
    return std::nullopt;
}

// Returns false when the row is missing, when its leaf is not a positive text id, or when the text
// cannot be read. Otherwise libsodium verifies the typed password against the stored hash.
bool CTavloDoc::passwordMatches(std::int32_t passwordInfoitem, std::string_view typed) {
    const std::optional<InfoitemRow> row = controlStore_.readInfoitem(passwordInfoitem);
    if (!row || row->leaf < 1) {
        return false;
    }
    const std::optional<std::string> hash = controlStore_.readText(row->leaf);
    return hash && passwordMatchesHash(typed, *hash);
}

// The current password is checked only when one exists. With no password and both new fields
// empty, nothing is done. Returns before release leave the open group to the guard.
void CTavloDoc::changePassword(std::string_view current, std::string_view newPassword,
                               std::string_view retyped) {
    if (!controlStore_.isOpen()) {
        return;
    }
    port_.postStatusMessage("");
    ChangeGroupGuard group(controlStore_);
    try {
        const std::int32_t password = readPasswordInfoitem();
        if (password != 0 && !passwordMatches(password, current)) {
            port_.showMessage(message(MessageId::InvalidPassword), Icon::Error);
            return;
        }
        if (password == 0 && newPassword.empty() && retyped.empty()) {
            return;
        }
        if (newPassword != retyped) {
            port_.showMessage(message(MessageId::PasswordRetypeFailed), Icon::Error);
            return;
        }
        // One clock moment both ends the old row and states the new one, so the replacement has no
        // gap or overlap.
        const std::int32_t moment = clockMoment(clock_);
        if (password != 0) {
            controlStore_.endInfoitem(nullptr, password, moment);
        }
        if (!newPassword.empty()) {
            if (const std::optional<Refusal> refusal = writePassword(newPassword, moment)) {
                group.cancel();
                port_.showMessage(refusal->text, Icon::Error);
                return;
            }
        }
        // A refusal here cancels the whole change, including the ending of the old password.
        if (const std::optional<Refusal> refusal =
                controlStore_.endChangeGroup(port_, format_, nullptr)) {
            group.cancel();
            port_.showMessage(refusal->text, Icon::Error);
            return;
        }
    } catch (const std::exception& error) {
        group.cancel();
        showFailure(error);
        return;
    }
    group.release();
    // An empty new password reaches this point only when an existing password was ended, so the
    // deleted message is shown only then.
    port_.showMessage(
        message(newPassword.empty() ? MessageId::PasswordDeleted : MessageId::PasswordSet),
        Icon::Information);
}

} // namespace tavlo
