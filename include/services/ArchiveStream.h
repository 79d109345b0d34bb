#pragma once
// The archive types of the data files. Files are Boost.Serialization binary archives as Boost
// 1.74 writes them; `DataOArchive` is the library's own binary output archive. `DataIArchive`
// reads the same bytes but refuses any collection count or string length larger than the whole
// file, so a damaged length field fails the load instead of asking for gigabytes of memory,
// and it reads a bool through a checked byte: anything but 0 or 1 fails the load (the
// library would copy the byte straight into the bool).
// The text pair serves the one record that may also be kept as a text archive (the setup
// record).

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>

#include <cstddef>
#include <istream>
#include <string>

using DataOArchive = boost::archive::binary_oarchive;

class DataIArchive
    : public boost::archive::binary_iarchive_impl<DataIArchive, std::istream::char_type, std::istream::traits_type> {
    using Base = boost::archive::binary_iarchive_impl<DataIArchive, std::istream::char_type, std::istream::traits_type>;
    friend class boost::archive::detail::interface_iarchive<DataIArchive>;
    friend class boost::archive::basic_binary_iarchive<DataIArchive>;
    friend class boost::archive::basic_binary_iprimitive<DataIArchive, std::istream::char_type,
                                                         std::istream::traits_type>;
    friend class boost::archive::load_access;

  public:
    // `limit` bounds every count and length read (callers pass the file size). Throws the
    // library's archive_exception when the header is not a binary archive of this platform.
    DataIArchive(std::streambuf& buffer, std::size_t limit);

    std::size_t limit() const { return limit_; }

  protected:
    using Base::load;
    using Base::load_override;
    void load(std::string& s);
    void load(bool& b);
    void load_override(boost::serialization::collection_size_type& t);

  private:
    std::size_t limit_;
};

BOOST_SERIALIZATION_REGISTER_ARCHIVE(DataIArchive)
BOOST_SERIALIZATION_USE_ARRAY_OPTIMIZATION(DataIArchive)

using DataTextOArchive = boost::archive::text_oarchive;

class DataTextIArchive : public boost::archive::text_iarchive_impl<DataTextIArchive> {
    using Base = boost::archive::text_iarchive_impl<DataTextIArchive>;
    friend class boost::archive::detail::interface_iarchive<DataTextIArchive>;
    friend class boost::archive::basic_text_iarchive<DataTextIArchive>;
    friend class boost::archive::load_access;

  public:
    // As DataIArchive, over a text stream.
    DataTextIArchive(std::istream& stream, std::size_t limit);

    std::size_t limit() const { return limit_; }

  protected:
    using Base::load;
    using Base::load_override;
    void load(std::string& s);
    void load_override(boost::serialization::collection_size_type& t);

  private:
    std::size_t limit_;
};

BOOST_SERIALIZATION_REGISTER_ARCHIVE(DataTextIArchive)
