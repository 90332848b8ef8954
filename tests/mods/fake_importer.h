// A custom-content importer whose every slot can be programmed, with a log of the calls made to it.
// A slot left unprogrammed stays null in the table, as an importer that does not offer it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "mods/custom_content_importer.h"

struct FakeImporter {
    std::function<int()> type_count;
    std::function<int(int, VantorLauncherCCustomContentType*)> type_get;
    std::function<int()> item_count;
    std::function<int(int, VantorLauncherCCustomContentItem*)> item_get;
    std::function<int(const char*, const char*, const char*, const char*)> import_start;
    std::function<int(VantorLauncherCContentImportStatus*)> import_status;
    std::function<int(const VantorLauncherCCustomContentItem*)> open_folder;
    std::function<const char*()> last_error;
    std::function<int()> review_count;
    std::function<int(int, VantorLauncherCContentReviewItem*)> review_get;
    std::function<int(const VantorLauncherCContentReviewItem*, int, VantorLauncherCContentReviewChoice*)>
        review_choice_get;
    std::function<int(const VantorLauncherCContentReviewAnswer*, int)> review_submit;
    std::function<int()> review_cancel;
    std::function<int(const VantorLauncherCCustomContentItem*)> remove;
    std::function<int(char*, int)> result_image;
    const char* description = nullptr;

    std::vector<std::string> calls;  // "slot(arg,arg)" per call that is not a plain read, in order

    // The table over the slots programmed so far; user_data is this fake.
    VantorLauncherCCustomContentImporter table() {
        VantorLauncherCCustomContentImporter t{};
        t.user_data = this;
        t.description = description;
        if (type_count) t.type_count = [](void* ud) { return self(ud)->type_count(); };
        if (type_get)
            t.type_get = [](void* ud, int i, VantorLauncherCCustomContentType* out) { return self(ud)->type_get(i, out); };
        if (item_count) t.item_count = [](void* ud) { return self(ud)->item_count(); };
        if (item_get)
            t.item_get = [](void* ud, int i, VantorLauncherCCustomContentItem* out) { return self(ud)->item_get(i, out); };
        if (import_start)
            t.import_start = [](void* ud, const char* type, const char* path, const char* image, const char* name) {
                self(ud)->log("import_start", {s(type), s(path), s(image), s(name)});
                return self(ud)->import_start(type, path, image, name);
            };
        if (import_status)
            t.import_status = [](void* ud, VantorLauncherCContentImportStatus* out) { return self(ud)->import_status(out); };
        if (open_folder)
            t.open_folder = [](void* ud, const VantorLauncherCCustomContentItem* item) {
                self(ud)->log("open_folder", {s(item ? item->id : nullptr)});
                return self(ud)->open_folder(item);
            };
        if (last_error) t.last_error = [](void* ud) { return self(ud)->last_error(); };
        if (review_count) t.review_count = [](void* ud) { return self(ud)->review_count(); };
        if (review_get)
            t.review_get = [](void* ud, int i, VantorLauncherCContentReviewItem* out) { return self(ud)->review_get(i, out); };
        if (review_choice_get)
            t.review_choice_get = [](void* ud, const VantorLauncherCContentReviewItem* item, int i,
                                     VantorLauncherCContentReviewChoice* out) {
                return self(ud)->review_choice_get(item, i, out);
            };
        if (review_submit)
            t.review_submit = [](void* ud, const VantorLauncherCContentReviewAnswer* answers, int count) {
                self(ud)->log("review_submit", {std::to_string(count)});
                return self(ud)->review_submit(answers, count);
            };
        if (review_cancel)
            t.review_cancel = [](void* ud) {
                self(ud)->log("review_cancel", {});
                return self(ud)->review_cancel();
            };
        if (remove)
            t.remove = [](void* ud, const VantorLauncherCCustomContentItem* item) {
                self(ud)->log("remove", {s(item ? item->id : nullptr)});
                return self(ud)->remove(item);
            };
        if (result_image) t.result_image = [](void* ud, char* out, int size) { return self(ud)->result_image(out, size); };
        return t;
    }

    void log(const char* slot, std::vector<std::string> args) {
        std::string line = std::string(slot) + "(";
        for (size_t i = 0; i < args.size(); ++i) line += (i ? "," : "") + args[i];
        calls.push_back(line + ")");
    }
    static FakeImporter* self(void* ud) { return static_cast<FakeImporter*>(ud); }
    static std::string s(const char* text) { return text ? text : "null"; }
};
