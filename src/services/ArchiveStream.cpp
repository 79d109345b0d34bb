#include "services/ArchiveStream.h"

#include <cstdint>

#include <boost/archive/archive_exception.hpp>

// The archive templates are compiled into the Boost library only for its own archive classes;
// a derived archive instantiates them itself.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>

#include <stdexcept>

template class boost::archive::basic_binary_iprimitive<DataIArchive, std::istream::char_type,
                                                       std::istream::traits_type>;
template class boost::archive::basic_binary_iarchive<DataIArchive>;
template class boost::archive::binary_iarchive_impl<DataIArchive, std::istream::char_type, std::istream::traits_type>;
template class boost::archive::detail::archive_serializer_map<DataIArchive>;
template class boost::archive::basic_text_iarchive<DataTextIArchive>;
template class boost::archive::text_iarchive_impl<DataTextIArchive>;
template class boost::archive::detail::archive_serializer_map<DataTextIArchive>;

namespace {
// The shortest binary header: the signature's length, "serialization::archive" and one version
// byte. A file ending inside it would hand the library's header reader an end-of-file mark as
// its version number.
constexpr std::size_t kShortestBinaryHeader = sizeof(std::uint64_t) + 22 + 1;
} // namespace

DataIArchive::DataIArchive(std::streambuf& buffer, std::size_t limit) : Base(buffer, 0), limit_(limit)
{
    if (limit < kShortestBinaryHeader)
        throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    // Reads and checks the header, as the library's own binary_iarchive does.
    init(0);
}

void DataIArchive::load(std::string& s)
{
    std::size_t length = 0;
    Base::load(length);
    if (length > limit_)
        throw std::length_error("string length beyond the file size");
    s.resize(length);
    if (length > 0)
        load_binary(&s[0], length);
}

void DataIArchive::load(bool& b)
{
    unsigned char byte = 0;
    load_binary(&byte, 1);
    if (byte > 1)
        throw std::range_error("a true/false value holds another byte");
    b = byte == 1;
}

void DataIArchive::load_override(boost::serialization::collection_size_type& t)
{
    Base::load_override(t);
    if (static_cast<std::size_t>(t) > limit_)
        throw std::length_error("collection count beyond the file size");
}

DataTextIArchive::DataTextIArchive(std::istream& stream, std::size_t limit) : Base(stream, 0), limit_(limit)
{
    init();
}

void DataTextIArchive::load(std::string& s)
{
    std::size_t length = 0;
    *this->This() >> length;
    if (length > limit_)
        throw std::length_error("string length beyond the file size");
    is.get(); // the blank between length and text
    s.resize(length);
    if (length > 0)
        is.read(&s[0], static_cast<std::streamsize>(length));
    if (!is)
        throw std::runtime_error("text archive ended inside a string");
}

void DataTextIArchive::load_override(boost::serialization::collection_size_type& t)
{
    Base::load_override(t);
    if (static_cast<std::size_t>(t) > limit_)
        throw std::length_error("collection count beyond the file size");
}
