# Run after the page's program is linked: the service worker with the version of this build's
# files, and gzip copies of the files for servers that send them as they are.
#   cmake -DPAGE=DIR -DWORKER=service_worker.js -P finish_page.cmake
set(hashed "")
foreach(file index.html vardeks.js vardeks.wasm manifest.webmanifest)
  file(SHA256 ${PAGE}/${file} hash)
  string(APPEND hashed ${hash})
endforeach()
string(SHA256 version "${hashed}")
string(SUBSTRING ${version} 0 16 VARDEKS_PAGE_VERSION)
configure_file(${WORKER} ${PAGE}/service_worker.js @ONLY)
foreach(file index.html vardeks.js vardeks.wasm manifest.webmanifest service_worker.js)
  # -n: no name or time in the copy, so that the same build gives the same bytes.
  execute_process(COMMAND gzip -9 -n -k -f ${PAGE}/${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${PAGE}/${file}")
  endif()
endforeach()
