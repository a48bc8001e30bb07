/* Velko Manager: the plug-in boundary.
 *
 * A plug-in is a 32-bit Windows DLL in velko_plugins/ that exports
 *   uint32_t VELKO_API_VERSION   (data, value VELKO_API_VERSION_VALUE) and
 *   void init(VelkoPluginObject *out, const VelkoApiBundle *api).
 * The host calls init once per load, on its render thread; the callbacks init
 * fills in are called on that thread too (under the host's overlay lock, so
 * never two at once), except on_save, which runs on a worker thread alongside
 * them. Stable values (strings, maps, ...) and the calling form are those of
 * velko_stable.h; the UI tables are in velko_ui.h, the 3D record in
 * velko_3d.h. */
#ifndef VELKO_PLUGIN_H
#define VELKO_PLUGIN_H

#include "velko/velko_stable.h"

#define VELKO_PLUGIN_EXPORT VELKO_EXTERN_C VELKO_DLLEXPORT

/* The host's plug-in API version; a plug-in exports the same value. */
#define VELKO_API_VERSION_VALUE 3u

#ifdef __cplusplus
extern "C" {
#endif

/* ---- optional callbacks (absent unless the tag is VELKO_PRESENT and the function is set) ---- */

typedef struct VelkoRegionView VelkoRegionView; /* velko_ui.h */
typedef struct VelkoHostContext VelkoHostContext;

typedef void(VELKO_CALL* VelkoEventFn)(void);
/* (address of a region view, valid during the call; host context) */
typedef void(VELKO_CALL* VelkoUiFn)(const VelkoRegionView* view, const VelkoHostContext* host_context);
/* (address of the shared 3D record, host context) */
typedef void(VELKO_CALL* VelkoRender3dFn)(void* velko3d, const void* host_context);

typedef struct VelkoOptEventFn {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoEventFn fn;
} VelkoOptEventFn;
VELKO_LAYOUT(VelkoOptEventFn, 8);
VELKO_OFFSET(VelkoOptEventFn, fn, 4);

typedef struct VelkoOptUiFn {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoUiFn fn;
} VelkoOptUiFn;
VELKO_LAYOUT(VelkoOptUiFn, 8);
VELKO_OFFSET(VelkoOptUiFn, fn, 4);

typedef struct VelkoOptRender3dFn {
    uint8_t tag;
    uint8_t _pad[3];
    VelkoRender3dFn fn;
} VelkoOptRender3dFn;
VELKO_LAYOUT(VelkoOptRender3dFn, 8);
VELKO_OFFSET(VelkoOptRender3dFn, fn, 4);

/* ---- game facts and the records of init ---- */

typedef enum VelkoGameMode { VELKO_LOW_GRADE = 0, VELKO_HIGH_GRADE = 1 } VelkoGameMode;

typedef enum VelkoLogLevel {
    VELKO_LOG_OFF = 0,
    VELKO_LOG_ERROR = 1,
    VELKO_LOG_WARN = 2,
    VELKO_LOG_INFO = 3,
    VELKO_LOG_DEBUG = 4,
    VELKO_LOG_TRACE = 5
} VelkoLogLevel;

typedef struct VelkoMhfoInfo {
    uint32_t game_mode; /* VelkoGameMode */
    uint32_t address;   /* base of the game module */
} VelkoMhfoInfo;
VELKO_LAYOUT(VelkoMhfoInfo, 8);
VELKO_OFFSET(VelkoMhfoInfo, address, 4);

/* Lives as long as the host; borrowed: never release its string. */
typedef struct VelkoApiBundle {
    VelkoMhfoInfo info;
    VelkoString config_dir; /* absolute path of velko_config */
    uint32_t log_level;     /* VelkoLogLevel */
} VelkoApiBundle;
VELKO_LAYOUT(VelkoApiBundle, 28);
VELKO_OFFSET(VelkoApiBundle, config_dir, 8);
VELKO_OFFSET(VelkoApiBundle, log_level, 24);

/* Filled by init. The host releases name, subtitle and init_error through
 * their own tables, so they must stay valid until then. */
typedef struct VelkoPluginObject {
    VelkoString name;
    VelkoString subtitle;
    VelkoOptEventFn on_lobby_update;
    VelkoOptEventFn on_quest_update;
    VelkoOptEventFn on_quest_ending_update;
    VelkoOptEventFn on_quest_complete_update;
    VelkoOptEventFn on_save; /* on a worker thread, alongside the other callbacks */
    VelkoOptUiFn manager_ui;
    VelkoOptUiFn overlay_ui;
    VelkoOptRender3dFn render_3d;
    VelkoOptString init_error; /* present: init failed, with this reason */
    uint8_t stay_loaded;       /* 1: cannot be unloaded from the list */
    uint8_t _pad[3];
} VelkoPluginObject;
VELKO_LAYOUT(VelkoPluginObject, 120);
VELKO_OFFSET(VelkoPluginObject, _pad, 117);
VELKO_OFFSET(VelkoPluginObject, subtitle, 16);
VELKO_OFFSET(VelkoPluginObject, on_lobby_update, 32);
VELKO_OFFSET(VelkoPluginObject, on_quest_update, 40);
VELKO_OFFSET(VelkoPluginObject, on_quest_ending_update, 48);
VELKO_OFFSET(VelkoPluginObject, on_quest_complete_update, 56);
VELKO_OFFSET(VelkoPluginObject, on_save, 64);
VELKO_OFFSET(VelkoPluginObject, manager_ui, 72);
VELKO_OFFSET(VelkoPluginObject, overlay_ui, 80);
VELKO_OFFSET(VelkoPluginObject, render_3d, 88);
VELKO_OFFSET(VelkoPluginObject, init_error, 96);
VELKO_OFFSET(VelkoPluginObject, stay_loaded, 116);

typedef void(VELKO_CALL* VelkoInitFn)(VelkoPluginObject* out, const VelkoApiBundle* api);

/* ---- host context: the second argument of manager_ui, overlay_ui and render_3d ---- */

typedef struct VelkoGameCamera {
    VELKO_ALIGNED16 float view[16]; /* row-major 4x4 */
    float projection[16];
    float view_projection[16]; /* view x projection */
    float position[3];
    float viewport[2]; /* client width, height in pixels */
    uint8_t _pad[12];
} VelkoGameCamera;
VELKO_LAYOUT(VelkoGameCamera, 224);
VELKO_OFFSET(VelkoGameCamera, projection, 64);
VELKO_OFFSET(VelkoGameCamera, view_projection, 128);
VELKO_OFFSET(VelkoGameCamera, position, 192);
VELKO_OFFSET(VelkoGameCamera, viewport, 204);
VELKO_OFFSET(VelkoGameCamera, _pad, 212);
VELKO_ALIGNMENT(VelkoGameCamera, 16);

/* Identifies a 3D texture: kind 0 managed, 1 user (2 marks "none"). */
typedef struct VelkoTextureKey {
    uint32_t kind;
    uint32_t _pad;
    uint64_t id;
} VelkoTextureKey;
VELKO_LAYOUT(VelkoTextureKey, 16);
VELKO_OFFSET(VelkoTextureKey, id, 8);
VELKO_ALIGNMENT(VelkoTextureKey, 8);

/* Font file name -> family name (a shared pointer to a VelkoString), plus
 * the same pairs in folder order (duplicates kept). */
typedef struct VelkoFontPair {
    VelkoString name;
    VelkoSharedPtr family;
} VelkoFontPair;
VELKO_LAYOUT(VelkoFontPair, 24);
VELKO_OFFSET(VelkoFontPair, family, 16);

typedef struct VelkoFontTable {
    VelkoMap by_name;  /* VelkoString -> VelkoSharedPtr */
    VelkoVec in_order; /* VelkoFontPair */
} VelkoFontTable;
VELKO_LAYOUT(VelkoFontTable, 28);
VELKO_OFFSET(VelkoFontTable, in_order, 12);

/* Value of the shared texture map: the texture's number and its GUI texture id. */
typedef struct VelkoSharedTexture {
    uint64_t index;
    uint64_t texture_id;
} VelkoSharedTexture;
VELKO_LAYOUT(VelkoSharedTexture, 16);
VELKO_OFFSET(VelkoSharedTexture, texture_id, 8);

/* File name (with extension) in velko_textures -> VelkoSharedTexture. */
typedef struct VelkoSharedTextureMap {
    VelkoMap map;
    uint8_t _reserved[16]; /* host only */
} VelkoSharedTextureMap;
VELKO_LAYOUT(VelkoSharedTextureMap, 28);
VELKO_OFFSET(VelkoSharedTextureMap, _reserved, 12);

/* The front of the host's record, the second argument of manager_ui,
 * overlay_ui and render_3d: borrowed and read only, valid during the call. */
struct VelkoHostContext {
    VelkoGameCamera camera;
    VelkoFontTable fonts;
    VelkoSharedTextureMap shared_textures;
};
VELKO_OFFSET(VelkoHostContext, camera, 0);
VELKO_OFFSET(VelkoHostContext, fonts, 224);
VELKO_OFFSET(VelkoHostContext, shared_textures, 252);
VELKO_LAYOUT(VelkoHostContext, 288);

#ifdef __cplusplus
}
#endif

/* Use once in a plug-in: VELKO_DECLARE_API_VERSION; */
#define VELKO_DECLARE_API_VERSION VELKO_PLUGIN_EXPORT uint32_t VELKO_API_VERSION = VELKO_API_VERSION_VALUE

#endif /* VELKO_PLUGIN_H */
