/*
 * Turns the bytes of a whole object into its typed form. readObject opens a cursor on the bytes
 * and picks the reader for the type, and wrap moves what that reader gives into the common
 * PlusObject. The bytes should already be joined, as ObjectAssembler hands them out, since no
 * reader here knows about pieces.
 */
#include "metafile/plus/Objects.h"

namespace emf::plus {

namespace {

// Lifts each reader's own optional to one of PlusObject, keeping nullopt as nullopt, so that every
// case in readObject can return the same type.
template <typename T> std::optional<PlusObject> wrap(std::optional<T> value)
{
    if (!value)
        return std::nullopt;
    return PlusObject(std::move(*value));
}

} // namespace

std::optional<PlusObject> readObject(const ObjectBytes& object)
{
    ByteCursor c(object.data);
    switch (object.type) {
    case ObjectType::Brush:
        return wrap(readBrush(c));
    case ObjectType::Pen:
        return wrap(readPen(c));
    case ObjectType::Path:
        return wrap(readPath(c));
    case ObjectType::Region:
        return wrap(readRegion(c));
    case ObjectType::Image:
        return wrap(readImage(c));
    case ObjectType::Font:
        return wrap(readFont(c));
    case ObjectType::StringFormat:
        return wrap(readStringFormat(c));
    case ObjectType::ImageAttributes:
        return wrap(readImageAttributes(c));
    case ObjectType::CustomLineCap:
        return wrap(readCustomLineCap(c));
    // A type without a reader gives the same nullopt as data that can't be read.
    default:
        return std::nullopt;
    }
}

// The strings are literals, so the pointer stays valid and is never null, even for a value outside
// the enum.
const char* objectTypeName(ObjectType type)
{
    switch (type) {
    case ObjectType::Brush: return "Brush";
    case ObjectType::Pen: return "Pen";
    case ObjectType::Path: return "Path";
    case ObjectType::Region: return "Region";
    case ObjectType::Image: return "Image";
    case ObjectType::Font: return "Font";
    case ObjectType::StringFormat: return "StringFormat";
    case ObjectType::ImageAttributes: return "ImageAttributes";
    case ObjectType::CustomLineCap: return "CustomLineCap";
    default: return "Invalid";
    }
}

} // namespace emf::plus
