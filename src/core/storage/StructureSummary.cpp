/*
 * Keeps the summary's three levels sorted by binary search: each call finds the entity by its id,
 * then the attribute by its stem, then the leaf entity, all with std::lower_bound. Adding inserts
 * at the found place, so every level stays ascending without duplicates; removing erases only an
 * exact match and returns quietly when a level is missing.
 */
#include "storage/StructureSummary.h"

#include <algorithm>

namespace tavlo {

namespace {

// The first item whose key is not below `key`, or end(); this holds only while `items` ascends by
// keyOf, which each insert below keeps.
template <typename T, typename Key>
typename std::vector<T>::iterator lowerBy(std::vector<T>& items, std::int32_t key, Key keyOf) {
    return std::lower_bound(items.begin(), items.end(), key,
                            [&](const T& item, std::int32_t k) { return keyOf(item) < k; });
}

auto entityKey = [](const StructureSummary::Entity& e) { return e.entity; };
auto stemKey = [](const StructureSummary::Attribute& a) { return a.stem; };

} // namespace

void StructureSummary::add(std::int32_t entity, std::int32_t stem, std::int32_t leafEntity) {
    auto e = lowerBy<Entity>(entities, entity, entityKey);
    if (e == entities.end() || e->entity != entity) {
        e = entities.insert(e, Entity{entity, {}});
    }
    auto a = lowerBy<Attribute>(e->attributes, stem, stemKey);
    if (a == e->attributes.end() || a->stem != stem) {
        a = e->attributes.insert(a, Attribute{stem, {}});
    }
    // The entity and the attribute stay even so: add(5, 9, 0) on an empty summary leaves entity 5
    // holding attribute 9 with no leaf entities.
    if (leafEntity == 0) {
        return;
    }
    auto h = std::lower_bound(a->leafEntities.begin(), a->leafEntities.end(), leafEntity);
    if (h == a->leafEntities.end() || *h != leafEntity) {
        a->leafEntities.insert(h, leafEntity);
    }
}

void StructureSummary::removeLeafEntity(std::int32_t entity, std::int32_t stem,
                                        std::int32_t leafEntity) {
    auto e = lowerBy<Entity>(entities, entity, entityKey);
    if (e == entities.end() || e->entity != entity) {
        return;
    }
    auto a = lowerBy<Attribute>(e->attributes, stem, stemKey);
    if (a == e->attributes.end() || a->stem != stem) {
        return;
    }
    // Removing the last leaf entity keeps the attribute, now with an empty list.
    auto h = std::lower_bound(a->leafEntities.begin(), a->leafEntities.end(), leafEntity);
    if (h != a->leafEntities.end() && *h == leafEntity) {
        a->leafEntities.erase(h);
    }
}

void StructureSummary::removeAttribute(std::int32_t entity, std::int32_t stem) {
    auto e = lowerBy<Entity>(entities, entity, entityKey);
    if (e == entities.end() || e->entity != entity) {
        return;
    }
    auto a = lowerBy<Attribute>(e->attributes, stem, stemKey);
    if (a != e->attributes.end() && a->stem == stem) {
        e->attributes.erase(a);
    }
}

void StructureSummary::removeEntity(std::int32_t entity) {
    auto e = lowerBy<Entity>(entities, entity, entityKey);
    if (e != entities.end() && e->entity == entity) {
        entities.erase(e);
    }
}

} // namespace tavlo
