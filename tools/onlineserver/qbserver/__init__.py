"""Reference online service of the game: XML-RPC over HTTPS and FTP over TLS on 127.0.0.1."""
