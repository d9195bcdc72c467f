# The Windows build's libarchive, compiled from Debian's source package with
# only the readers the program uses: zip (deflate through zlib), 7z and gzip.
# A 7z member packed with a method it lacks (LZMA, say) is named for that
# file as one this build cannot read. Only when CARTOLA_LIBARCHIVE_SOURCE is
# given; otherwise archives are named as unsupported.
set(CARTOLA_LIBARCHIVE_SOURCE "" CACHE PATH "libarchive sources (Debian source package) for the Windows build")
if(EXISTS ${CARTOLA_LIBARCHIVE_SOURCE}/libarchive/archive_read.c AND TARGET ZLIB::ZLIB
   AND NOT TARGET LibArchive::LibArchive)
  enable_language(C)
  set(parts
    archive_acl.c archive_check_magic.c archive_cmdline.c archive_cryptor.c archive_digest.c archive_entry.c
    archive_entry_sparse.c archive_entry_xattr.c archive_hmac.c archive_pack_dev.c archive_ppmd7.c archive_ppmd8.c
    archive_random.c archive_rb.c archive_read.c archive_read_add_passphrase.c archive_read_open_memory.c archive_read_set_options.c
    archive_options.c archive_read_support_filter_gzip.c archive_read_support_filter_none.c
    archive_read_support_format_7zip.c archive_read_support_format_raw.c archive_read_support_format_zip.c
    archive_string.c archive_string_sprintf.c archive_util.c archive_virtual.c archive_windows.c
    archive_entry_link_resolver.c archive_entry_stat.c archive_entry_strmode.c archive_write_set_options.c
    archive_blake2s_ref.c archive_blake2sp_ref.c)
  list(TRANSFORM parts PREPEND ${CARTOLA_LIBARCHIVE_SOURCE}/libarchive/)
  add_library(cartola_libarchive STATIC ${parts})
  target_include_directories(cartola_libarchive SYSTEM PUBLIC ${CARTOLA_LIBARCHIVE_SOURCE}/libarchive)
  target_include_directories(cartola_libarchive PRIVATE ${CMAKE_CURRENT_LIST_DIR}/libarchive)
  target_compile_definitions(cartola_libarchive PUBLIC LIBARCHIVE_STATIC PRIVATE HAVE_CONFIG_H)
  target_compile_options(cartola_libarchive PRIVATE -w)
  # Deflate needs the inflating half of zlib, which the program itself does
  # not take.
  add_library(cartola_zlib_inflate STATIC ${CARTOLA_ZLIB_SOURCE}/adler32.c ${CARTOLA_ZLIB_SOURCE}/inflate.c
    ${CARTOLA_ZLIB_SOURCE}/inftrees.c ${CARTOLA_ZLIB_SOURCE}/inffast.c)
  target_include_directories(cartola_zlib_inflate SYSTEM PUBLIC ${CARTOLA_ZLIB_SOURCE})
  target_compile_options(cartola_zlib_inflate PRIVATE -w)
  target_link_libraries(cartola_zlib_inflate PUBLIC ZLIB::ZLIB)
  target_link_libraries(cartola_libarchive PRIVATE cartola_zlib_inflate ZLIB::ZLIB bcrypt advapi32)
  add_library(LibArchive::LibArchive ALIAS cartola_libarchive)
endif()
