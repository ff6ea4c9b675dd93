#pragma once

#include <cstdint>
#include <vector>

namespace tavlo {

// What kinds of facts an information base holds, for the summary bar: each entity
// of informed objects in alive rows, under it each attribute stated of such
// objects, and under each attribute the entities of the linked data (objects and
// quantity units; text data add no entity). Every level is kept in ascending id
// order, which is the order of the summary index, so that a summary kept up to date
// by changes equals one built afresh.
struct StructureSummary {
    struct Attribute {
        std::int32_t stem = 0;
        std::vector<std::int32_t> leafEntities;
        friend bool operator==(const Attribute&, const Attribute&) = default;
    };
    struct Entity {
        std::int32_t entity = 0;
        std::vector<Attribute> attributes;
        friend bool operator==(const Entity&, const Entity&) = default;
    };
    std::vector<Entity> entities;

    bool empty() const { return entities.empty(); }
    void clear() { entities.clear(); }

    // Adds what is missing of (entity, stem, leaf entity); a leaf entity of 0 adds
    // only the entity and the attribute.
    void add(std::int32_t entity, std::int32_t stem, std::int32_t leafEntity);
    // Removes one level of an entry when present; removing an attribute or an entity
    // removes everything under it.
    void removeLeafEntity(std::int32_t entity, std::int32_t stem, std::int32_t leafEntity);
    void removeAttribute(std::int32_t entity, std::int32_t stem);
    void removeEntity(std::int32_t entity);

    friend bool operator==(const StructureSummary&, const StructureSummary&) = default;
};

} // namespace tavlo
