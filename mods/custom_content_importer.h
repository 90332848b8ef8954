/* The host's custom-content importer and its records: the launcher starts imports, follows their
   status, asks the review questions and lists the installed content through this table. Plain C
   with fixed layouts, so a host and the launcher build against the same bytes. Every slot may be
   null and is tested before use; every text the importer fills is terminated by the launcher. */
#ifndef GRIDHOLT_CUSTOM_CONTENT_IMPORTER_H
#define GRIDHOLT_CUSTOM_CONTENT_IMPORTER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define CONTENT_IMPORTER_ASSERT(c, m) static_assert(c, m)
extern "C" {
#else
#define CONTENT_IMPORTER_ASSERT(c, m) _Static_assert(c, m)
#endif

typedef struct VantorLauncherCCustomContentType {
    char id[96];             /* empty: the type is ignored */
    char label[128];
    char description[512];   /* tooltip of the import button */
    char patterns[128];      /* file patterns joined by "," */
    char filter_label[128];
    int32_t folder;          /* non-zero: the content is a folder */
    int32_t without_file;    /* non-zero: the import starts at once, with no path */
} VantorLauncherCCustomContentType;

typedef struct VantorLauncherCCustomContentItem {
    char id[96];
    char name[128];
    char version[96];
    char description[512];
    char tooltip[1024];
    char status[256];
    int32_t status_is_error;
    char warning[128];
    char warning_details[1024];
    int32_t removable;
} VantorLauncherCCustomContentItem;

typedef struct VantorLauncherCContentImportStatus {
    int32_t state;    /* 0 idle, 1 running, 2 done, 3 failed, 4 awaiting review */
    int32_t percent;  /* -1 unknown, else 0..100 */
    char title[256];
    char detail[1024];
} VantorLauncherCContentImportStatus;

typedef struct VantorLauncherCContentReviewItem {
    char id[96];
    char label[128];
    char hint[512];
    char default_text[256];
    int32_t kind;          /* 0 text, 1 choice, 2 path */
    int32_t choice_count;  /* at least 1 for a choice */
    char default_path[1024];
    char patterns[128];
    char filter_label[128];
} VantorLauncherCContentReviewItem;

/* One answer per review item, in the items' order. */
typedef struct VantorLauncherCContentReviewAnswer {
    char id[96];
    char text[256];   /* a text or choice item's answer */
    char path[1024];  /* a path item's answer */
} VantorLauncherCContentReviewAnswer;

typedef struct VantorLauncherCContentReviewChoice {
    char value[256];
    char label[256];  /* empty: the value is shown */
} VantorLauncherCContentReviewChoice;

typedef struct VantorLauncherCCustomContentImporter {
    void* user_data;
    const char* description;  /* introduction under the page title, may be null */
    int (*type_count)(void* ud);
    int (*type_get)(void* ud, int index, VantorLauncherCCustomContentType* out);
    /* with item_get: the importer is available */
    int (*item_count)(void* ud);
    int (*item_get)(void* ud, int index, VantorLauncherCCustomContentItem* out);
    int (*import_start)(void* ud, const char* type_id, const char* path, const char* game_image, const char* name);
    int (*import_status)(void* ud, VantorLauncherCContentImportStatus* out);
    /* an item with an empty id (a zeroed record): the whole content folder */
    int (*open_folder)(void* ud, const VantorLauncherCCustomContentItem* item);
    const char* (*last_error)(void* ud);
    int (*review_count)(void* ud);
    int (*review_get)(void* ud, int index, VantorLauncherCContentReviewItem* out);
    int (*review_choice_get)(void* ud, const VantorLauncherCContentReviewItem* item, int index,
                             VantorLauncherCContentReviewChoice* out);
    int (*review_submit)(void* ud, const VantorLauncherCContentReviewAnswer* answers, int count);
    int (*review_cancel)(void* ud);
    int (*remove)(void* ud, const VantorLauncherCCustomContentItem* item);
    int (*result_image)(void* ud, char* out, int out_size);  /* out holds 1024 bytes */
} VantorLauncherCCustomContentImporter;

#ifdef __cplusplus
}
#endif

#if defined(__LP64__) || defined(_WIN64)
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, user_data) == 0, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, description) == 8, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, type_count) == 16, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, type_get) == 24, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, item_count) == 32, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, item_get) == 40, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, import_start) == 48, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, import_status) == 56, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, open_folder) == 64, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, last_error) == 72, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, review_count) == 80, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, review_get) == 88, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, review_choice_get) == 96, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, review_submit) == 104, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, review_cancel) == 112, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, remove) == 120, "importer layout");
CONTENT_IMPORTER_ASSERT(offsetof(VantorLauncherCCustomContentImporter, result_image) == 128, "importer layout");
CONTENT_IMPORTER_ASSERT(sizeof(VantorLauncherCCustomContentImporter) == 136, "importer layout");
#endif
CONTENT_IMPORTER_ASSERT(sizeof(VantorLauncherCCustomContentType) == 1000, "type record");
CONTENT_IMPORTER_ASSERT(sizeof(VantorLauncherCCustomContentItem) == 3272, "item record");
CONTENT_IMPORTER_ASSERT(sizeof(VantorLauncherCContentImportStatus) == 1288, "status record");
CONTENT_IMPORTER_ASSERT(sizeof(VantorLauncherCContentReviewItem) == 2280, "review item record");
CONTENT_IMPORTER_ASSERT(sizeof(VantorLauncherCContentReviewAnswer) == 1376, "review answer record");
CONTENT_IMPORTER_ASSERT(sizeof(VantorLauncherCContentReviewChoice) == 512, "review choice record");

#endif
