/*
 * Uses Qt to derive the fully percent-encoded file address and the last path component from the
 * stored path.
 */
#include "framework/net/LocalFile.h"

#include <QFileInfo>
#include <QUrl>

std::string LocalFile::url() const {
    return QUrl::fromLocalFile(QString::fromStdString(path_)).toString(QUrl::FullyEncoded).toStdString();
}

std::string LocalFile::name() const { return QFileInfo(QString::fromStdString(path_)).fileName().toStdString(); }
