/* A plug-in's view of the host's stable values: everything goes through
 * the tables, and the plug-in's own strings carry the plug-in's own table. */
#include "tests/support/plugin_side.h"

VelkoString plugin_string(const char* text) { return own_string(text); }

const VelkoVecTable* plugin_string_vtable(void) { return &own_table; }

/* Inserts name -> {index, id}; 1 when it replaced a value. */
int plugin_insert(VelkoMap* map, const char* name, uint64_t index, uint64_t id) {
    VelkoString key = plugin_string(name);
    VelkoSharedTexture value = {index, id};
    VelkoSharedTexture previous;
    return map->ops->insert(map, &key, &value, &previous);
}

int plugin_lookup(const VelkoMap* map, const char* name, VelkoSharedTexture* out) {
    const VelkoSharedTexture* v = (const VelkoSharedTexture*)map->ops->get_borrowed(map, name, (uint32_t)strlen(name));
    if (!v) return 0;
    *out = *v;
    return 1;
}

/* Sum over index * 1000 + id, through a borrowing iterator. */
uint64_t plugin_sum(const VelkoMap* map) {
    VelkoMapIter it;
    const VelkoString* key;
    const VelkoSharedTexture* value;
    uint64_t sum = 0;
    map->ops->iter(map, &it);
    while (it.ops->next(it.iter, &key, &value)) sum += value->index * 1000 + value->texture_id + key->len * 0;
    velko_iter_release(&it);
    return sum;
}

/* Adds one to every id through iter_mut. */
void plugin_bump_ids(VelkoMap* map) {
    VelkoMapIter it;
    const VelkoString* key;
    VelkoSharedTexture* value;
    map->ops->iter_mut(map, &it);
    while (it.ops->next(it.iter, &key, &value)) value->texture_id += 1;
    velko_iter_release(&it);
}

/* Sets the id of `name` through an entry; returns whether it was there. */
int plugin_entry_set(VelkoMap* map, const char* name, uint64_t id) {
    VelkoMapEntry e;
    VelkoString key = plugin_string(name);
    int was = 0;
    map->ops->entry(map, &key, &e);
    was = e.ops->is_occupied(e.entry);
    if (was) {
        ((VelkoSharedTexture*)e.ops->value(e.entry))->texture_id = id;
    } else {
        VelkoSharedTexture v = {99, id};
        e.ops->insert(e.entry, &v);
    }
    velko_entry_release(&e);
    return was;
}

/* Takes the first `take` items out of a drain and leaves the rest to the iterator's release. */
uint32_t plugin_drain(VelkoMap* map, uint32_t take) {
    VelkoMapIter it;
    VelkoString key;
    VelkoSharedTexture value;
    uint32_t n = 0;
    map->ops->drain(map, &it);
    while (n < take && it.ops->next(it.iter, &key, &value)) {
        key.vtable->destroy(&key);
        ++n;
    }
    velko_iter_release(&it);
    return n;
}

void plugin_locked_add(VelkoMapLock* lock, uint32_t* counter, int times) {
    int i;
    for (i = 0; i < times; ++i) {
        lock->table->lock(lock);
        *counter += 1;
        lock->table->unlock(lock);
    }
}

uint32_t plugin_clone_count(const VelkoSharedPtr* p) {
    VelkoSharedPtr copy;
    uint32_t n;
    p->table->clone(p, &copy);
    n = copy.table->strong_count(&copy);
    velko_shared_release(&copy);
    return n;
}
