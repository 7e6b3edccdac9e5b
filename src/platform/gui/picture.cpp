/*
 * Finds pictures by module and name in Qt's resource system. A module leads to a root path,
 * registering its library file on first use, and the root leads to a table of upper-case names,
 * built once and kept in the shared catalogue. Whatever is missing on the way ends in a null
 * picture.
 */
#include "platform/gui/picture.h"

#include <map>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QResource>

// The compiled-in pictures of a static library are made known once, outside any namespace.
static void init_program_pictures() {
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(program);
        done = true;
    }
}

namespace {

// Resource roots: the program's own pictures and each registered library.
struct Catalogue {
    std::map<std::string, std::string> roots;                  // module (upper case) -> root
    std::map<std::string, std::map<QString, QString>> names;   // root -> NAME -> path
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

std::string upper(std::string s) {
    // Changes a to z only, whatever the locale, so a module name always gives the same key.
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

const std::map<QString, QString>& names_under(const QString& root) {
    auto& names = catalogue().names;
    auto it = names.find(root.toStdString());
    if (it != names.end()) return it->second;
    std::map<QString, QString> found;
    QDirIterator dir(root, QDir::Files);
    while (dir.hasNext()) {
        QString path = dir.next();
        // The key drops the last extension: "open.small.png" is found as "OPEN.SMALL". Files that
        // differ only in case or extension share a key, and the last one visited stays.
        found[QFileInfo(path).completeBaseName().toUpper()] = path;
    }
    return names[root.toStdString()] = std::move(found);
}

QString root_of(const std::string& module) {
    if (module.empty()) {
        init_program_pictures();
        return QStringLiteral(":/program");
    }
    auto& roots = catalogue().roots;
    auto it = roots.find(upper(module));
    if (it == roots.end()) {
        // Registration adds the root under the same upper-case key, hence the second lookup. A
        // failure is not remembered, so the next request tries again.
        if (!register_resource_library(module)) return {};
        it = roots.find(upper(module));
        if (it == roots.end()) return {};
    }
    return QString::fromStdString(it->second);
}

}  // namespace

bool register_resource_library(const std::string& module, const std::string& path) {
    std::string key = upper(module);
    QString file = QString::fromStdString(path);
    if (file.isEmpty()) {
        QString base = QFileInfo(QString::fromStdString(module)).completeBaseName() + QStringLiteral(".rcc");
        QDir dir(QCoreApplication::applicationDirPath());
        file = dir.filePath(base);
        // File names may be case-sensitive on disk while module names are not, so an entry that
        // differs only in case is accepted.
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(base, Qt::CaseInsensitive) == 0) file = dir.filePath(entry);
    }
    QString root = QStringLiteral("/library/") + QString::fromStdString(key);
    if (!QFileInfo::exists(file) || !QResource::registerResource(file, root)) return false;
    // The file holds its pictures under one prefix of its own; the lookup walks it.
    QDirIterator dir(QStringLiteral(":") + root, QDir::Dirs | QDir::NoDotAndDotDot);
    // The first directory inside becomes the root; a file without one is searched at its top
    // level.
    QString inner = dir.hasNext() ? dir.next() : QStringLiteral(":") + root;
    catalogue().roots[key] = inner.toStdString();
    // Drops the name table of an earlier registration, which would otherwise go on answering old
    // paths.
    catalogue().names.erase(inner.toStdString());
    return true;
}

QPixmap resource_picture(const RESOURCEID& id) {
    QString root = root_of(id.module);
    if (root.isEmpty()) return {};
    const auto& names = names_under(root);
    auto it = names.find(QString::fromStdString(id.name).toUpper());
    if (it == names.end()) return {};
    return QPixmap(it->second);
}

ICON::ICON(const RESOURCEID& id) {
    QPixmap p = resource_picture(id);
    if (!p.isNull()) icon_ = QIcon(p);
}
