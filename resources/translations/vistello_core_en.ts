<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>Albums</name>
    <message>
        <source>%1 est un lien symbolique : rien n&apos;est écrit</source>
        <translation>%1 is a symbolic link: nothing is written</translation>
    </message>
    <message>
        <source>%1 est un dossier</source>
        <translation>%1 is a folder</translation>
    </message>
    <message>
        <source>%1 : la copie et l&apos;original sont le même fichier</source>
        <translation>%1: the copy and the original are the same file</translation>
    </message>
    <message>
        <source>%1 est ouvert ailleurs : il n&apos;est pas remplacé</source>
        <translation>%1 is open elsewhere: it is not replaced</translation>
    </message>
    <message>
        <source>aucune vignette à sauver</source>
        <translation>no thumbnail to save</translation>
    </message>
    <message>
        <source>aucun nom de fichier</source>
        <translation>no file name</translation>
    </message>
    <message>
        <source>%1 est ouvert ailleurs : il n&apos;est pas effacé</source>
        <translation>%1 is open elsewhere: it is not deleted</translation>
    </message>
</context>
<context>
    <name>Browse</name>
    <message>
        <source>c&apos;est un lien symbolique, il n&apos;est pas ouvert</source>
        <translation>is a symbolic link, not opened</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier ordinaire</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>rien à ouvrir pour %1</source>
        <translation>nothing to open for %1</translation>
    </message>
</context>
<context>
    <name>CompoundFile</name>
    <message>
        <source>Nom de plus de 31 caractères - &quot;%1&quot;</source>
        <translation>Name greater than 31 characters - &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>CompoundFileData</name>
    <message>
        <source>Élément introuvable - &quot;%1&quot;</source>
        <translation>Element not found - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Ce n&apos;est pas un stockage - &quot;%1&quot;</source>
        <translation>Not a storage - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Ce n&apos;est pas un flux - &quot;%1&quot;</source>
        <translation>Not a stream - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Stockage de destination incorrect</source>
        <translation>Invalid target storage</translation>
    </message>
    <message>
        <source>Impossible de copier un stockage dans lui-même - &quot;%1&quot;</source>
        <translation>Cannot copy a storage into itself - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Demande de lecture incorrecte - &quot;%1&quot;</source>
        <translation>Invalid read request - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Fichier composé endommagé (%1) - &quot;%2&quot;</source>
        <translation>Corrupt compound file (%1) - &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Disque plein - &quot;%1&quot;</source>
        <translation>Disk full - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Quota disque dépassé - &quot;%1&quot;</source>
        <translation>Disk quota exceeded - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Fichier trop grand - &quot;%1&quot;</source>
        <translation>File too large - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Système de fichiers en lecture seule - &quot;%1&quot;</source>
        <translation>Read-only file system - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Erreur d&apos;écriture - %1 - &quot;%2&quot;</source>
        <translation>Write error - %1 - &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Erreur de lecture - %1 - &quot;%2&quot;</source>
        <translation>Read error - %1 - &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Fichier introuvable - &quot;%1&quot;</source>
        <translation>File not found - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Fichier utilisé par un autre programme - &quot;%1&quot;</source>
        <translation>File in use by another program - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Accès refusé - &quot;%1&quot;</source>
        <translation>Access denied - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>C&apos;est un répertoire, pas un fichier composé - &quot;%1&quot;</source>
        <translation>Is a folder, not a compound file - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Ce n&apos;est pas un fichier ordinaire - &quot;%1&quot;</source>
        <translation>Not a regular file - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>C&apos;est un lien symbolique, il n&apos;est pas ouvert - &quot;%1&quot;</source>
        <translation>Is a symbolic link, not opened - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Ce n&apos;est pas un fichier composé - &quot;%1&quot;</source>
        <translation>Not a compound file - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>en-tête : ordre des octets</source>
        <translation>header: byte order</translation>
    </message>
    <message>
        <source>Version %1 de fichier composé non prise en charge - &quot;%2&quot;</source>
        <translation>Unsupported compound file version %1 - &quot;%2&quot;</translation>
    </message>
    <message>
        <source>en-tête : taille des secteurs</source>
        <translation>header: sector size</translation>
    </message>
    <message>
        <source>en-tête : taille des mini-secteurs</source>
        <translation>header: mini sector size</translation>
    </message>
    <message>
        <source>en-tête : seuil du mini-flux</source>
        <translation>header: mini stream cutoff</translation>
    </message>
    <message>
        <source>en-tête : taille du fichier</source>
        <translation>header: file size</translation>
    </message>
    <message>
        <source>en-tête : nombre de secteurs de FAT</source>
        <translation>header: FAT sector count</translation>
    </message>
    <message>
        <source>DIFAT : secteur de FAT hors limites ou utilisé deux fois</source>
        <translation>DIFAT: FAT sector out of range or used twice</translation>
    </message>
    <message>
        <source>DIFAT : chaîne</source>
        <translation>DIFAT: chain</translation>
    </message>
    <message>
        <source>répertoire interne : chaîne de secteurs</source>
        <translation>directory: sector chain</translation>
    </message>
    <message>
        <source>mini-FAT : chaîne de secteurs</source>
        <translation>mini FAT: sector chain</translation>
    </message>
    <message>
        <source>répertoire interne : entrée racine</source>
        <translation>directory: root entry</translation>
    </message>
    <message>
        <source>répertoire interne : taille du mini-flux</source>
        <translation>directory: mini stream size</translation>
    </message>
    <message>
        <source>mini-flux : chaîne de secteurs</source>
        <translation>mini stream: sector chain</translation>
    </message>
    <message>
        <source>répertoire interne : numéro d&apos;entrée hors limites</source>
        <translation>directory: entry number out of range</translation>
    </message>
    <message>
        <source>répertoire interne : boucle dans l&apos;arborescence</source>
        <translation>directory: loop in the tree</translation>
    </message>
    <message>
        <source>répertoire interne : type d&apos;entrée</source>
        <translation>directory: entry type</translation>
    </message>
    <message>
        <source>répertoire interne : longueur du nom</source>
        <translation>directory: name length</translation>
    </message>
    <message>
        <source>répertoire interne : deux éléments nommés &quot;%1&quot;</source>
        <translation>directory: two elements named &quot;%1&quot;</translation>
    </message>
    <message>
        <source>répertoire interne : taille de &quot;%1&quot;</source>
        <translation>directory: size of &quot;%1&quot;</translation>
    </message>
    <message>
        <source>FAT : chaîne de secteurs de &quot;%1&quot;</source>
        <translation>FAT: sector chain of &quot;%1&quot;</translation>
    </message>
    <message>
        <source>mini-FAT : chaîne de secteurs de &quot;%1&quot;</source>
        <translation>mini FAT: sector chain of &quot;%1&quot;</translation>
    </message>
    <message>
        <source>flux plus court que sa taille</source>
        <translation>stream shorter than its size</translation>
    </message>
    <message>
        <source>Flux trop grand - &quot;%1&quot;</source>
        <translation>Stream too large - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Aucun fichier composé ouvert</source>
        <translation>No compound file open</translation>
    </message>
    <message>
        <source>L&apos;élément n&apos;existe plus - &quot;%1&quot;</source>
        <translation>Element no longer exists - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Fichier ouvert en lecture seule - &quot;%1&quot;</source>
        <translation>File opened read-only - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Nom d&apos;élément incorrect - &quot;%1&quot;</source>
        <translation>Invalid element name - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Impossible de remplacer le stockage en cours de copie - &quot;%1&quot;</source>
        <translation>Cannot replace the storage being copied - &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Trop d&apos;éléments - &quot;%1&quot;</source>
        <translation>Too many elements - &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>FileOperation</name>
    <message>
        <source>le fichier n&apos;existe pas</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>c&apos;est un répertoire</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>impossible de mettre le fichier à la corbeille : %1</source>
        <translation>cannot move the file to the trash: %1</translation>
    </message>
    <message>
        <source>impossible de supprimer le fichier : %1</source>
        <translation>cannot delete the file: %1</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier</source>
        <translation>this is not a file</translation>
    </message>
    <message>
        <source>le répertoire de destination n&apos;existe pas</source>
        <translation>the destination folder does not exist</translation>
    </message>
    <message>
        <source>un répertoire ne peut pas aller dans lui-même</source>
        <translation>a folder cannot go into itself</translation>
    </message>
    <message>
        <source>un répertoire de ce nom existe à la destination</source>
        <translation>a folder of that name is at the destination</translation>
    </message>
    <message>
        <source>impossible de déplacer le fichier</source>
        <translation>cannot move the file</translation>
    </message>
    <message>
        <source>copié, mais l&apos;original ne peut pas être supprimé</source>
        <translation>copied, but the original cannot be removed</translation>
    </message>
    <message>
        <source>impossible de lire le fichier : %1</source>
        <translation>cannot read the file: %1</translation>
    </message>
    <message>
        <source>impossible d&apos;écrire dans la destination : %1</source>
        <translation>cannot write into the destination: %1</translation>
    </message>
    <message>
        <source>impossible de créer le répertoire %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>impossible de copier le lien %1</source>
        <translation>cannot copy the link %1</translation>
    </message>
    <message>
        <source>impossible de remplacer le fichier à la destination : %1</source>
        <translation>cannot replace the file at the destination: %1</translation>
    </message>
    <message>
        <source>impossible de remplacer le fichier à la destination</source>
        <translation>cannot replace the file at the destination</translation>
    </message>
</context>
<context>
    <name>FolderVerbs</name>
    <message>
        <source>Le répertoire %1 n&apos;existe pas.</source>
        <translation>The folder %1 does not exist.</translation>
    </message>
    <message>
        <source>Impossible de créer un répertoire dans %1.</source>
        <translation>Cannot create a folder in %1.</translation>
    </message>
</context>
<context>
    <name>Imaging</name>
    <message>
        <source>fichier WebP tronqué</source>
        <translation>truncated WebP file</translation>
    </message>
    <message>
        <source>image trop grande</source>
        <translation>picture too large</translation>
    </message>
    <message>
        <source>le codeur AVIF a échoué</source>
        <translation>the AVIF encoder failed</translation>
    </message>
    <message>
        <source>fichier JPEG XL tronqué</source>
        <translation>truncated JPEG XL file</translation>
    </message>
    <message>
        <source>aucun codeur AVIF n&apos;est installé</source>
        <translation>no AVIF encoder is installed</translation>
    </message>
    <message>
        <source>fichier JPEG XL endommagé</source>
        <translation>damaged JPEG XL file</translation>
    </message>
    <message>
        <source>fichier WebP endommagé</source>
        <translation>damaged WebP file</translation>
    </message>
    <message>
        <source>fichier WebP d&apos;un type non pris en charge</source>
        <translation>unsupported kind of WebP file</translation>
    </message>
    <message>
        <source>fichier raw endommagé</source>
        <translation>damaged raw file</translation>
    </message>
    <message>
        <source>fichier HEIF endommagé</source>
        <translation>damaged HEIF file</translation>
    </message>
    <message>
        <source>le codeur WebP a échoué</source>
        <translation>the WebP encoder failed</translation>
    </message>
    <message>
        <source>mémoire insuffisante</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>le fichier est vide</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>format d&apos;image inconnu</source>
        <translation>unknown picture format</translation>
    </message>
    <message>
        <source>aucune image</source>
        <translation>no picture</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier EMF</source>
        <translation>not an EMF file</translation>
    </message>
    <message>
        <source>dessiner un métafichier demande l&apos;application graphique</source>
        <translation>drawing a metafile needs the graphical application</translation>
    </message>
    <message>
        <source>métafichier endommagé</source>
        <translation>damaged metafile</translation>
    </message>
    <message>
        <source>le métafichier ne peut pas être converti</source>
        <translation>the metafile cannot be converted</translation>
    </message>
    <message>
        <source>le métafichier ne peut pas être dessiné</source>
        <translation>the metafile cannot be drawn</translation>
    </message>
    <message>
        <source>le métafichier n&apos;a pas de taille utilisable</source>
        <translation>the metafile has no usable size</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier ordinaire</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>le fichier n&apos;existe pas</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier JPEG</source>
        <translation>not a JPEG file</translation>
    </message>
    <message>
        <source>taille d&apos;image hors limites</source>
        <translation>picture size out of range</translation>
    </message>
    <message>
        <source>l&apos;image est vide</source>
        <translation>the picture is empty</translation>
    </message>
    <message>
        <source>aucun format d&apos;écriture pour l&apos;extension &quot;%1&quot;</source>
        <translation>no writer for the extension &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Impossible de lire %1 : %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire %1 : l&apos;image est vide</source>
        <translation>Cannot write %1: the picture is empty</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire %1 : aucun format d&apos;écriture pour l&apos;extension &quot;%2&quot;</source>
        <translation>Cannot write %1: no writer for the extension &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire %1 : %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>l&apos;en-tête ne donne pas la taille</source>
        <translation>the header does not give the size</translation>
    </message>
    <message>
        <source>l&apos;écriture PNG a échoué</source>
        <translation>the PNG writer failed</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier TGA en gris sur 16 bits</source>
        <translation>not a grey TGA file of 16 bits</translation>
    </message>
    <message>
        <source>le fichier se termine avant son image</source>
        <translation>the file ends before its picture</translation>
    </message>
    <message>
        <source>le cadre de la vignette est vide</source>
        <translation>the thumbnail box is empty</translation>
    </message>
    <message>
        <source>la vignette ne peut pas être encodée</source>
        <translation>the thumbnail cannot be encoded</translation>
    </message>
    <message>
        <source>l&apos;écriture TIFF ne peut pas démarrer</source>
        <translation>the TIFF writer cannot start</translation>
    </message>
    <message>
        <source>l&apos;écriture TIFF a échoué</source>
        <translation>the TIFF writer failed</translation>
    </message>
    <message>
        <source>écriture GIF : %1</source>
        <translation>GIF writer: %1</translation>
    </message>
    <message>
        <source>écriture GIF : l&apos;image n&apos;a pas de palette</source>
        <translation>GIF writer: no paletted picture</translation>
    </message>
    <message>
        <source>écriture GIF : image trop grande</source>
        <translation>GIF writer: picture too large</translation>
    </message>
    <message>
        <source>le convertisseur de métafichiers %1 ne peut pas être lancé</source>
        <translation>the metafile converter %1 cannot be started</translation>
    </message>
    <message>
        <source>le développeur de fichiers raw %1 ne peut pas être lancé</source>
        <translation>the raw file developer %1 cannot be started</translation>
    </message>
    <message>
        <source>fichier HEIF endommagé : l&apos;image codée dépasse la taille annoncée</source>
        <translation>damaged HEIF file: the coded picture is larger than its stated size</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>Le service des scanners ne démarre pas : %1</source>
        <translation>The scanner service does not start: %1</translation>
    </message>
    <message>
        <source>La liste des scanners est illisible : %1</source>
        <translation>The list of scanners cannot be read: %1</translation>
    </message>
    <message>
        <source>Le scanner n&apos;offre pas l&apos;option %1</source>
        <translation>The scanner has no option %1</translation>
    </message>
    <message>
        <source>Le scanner refuse la valeur %1 de l&apos;option %2 : %3</source>
        <translation>The scanner refuses the value %1 of the option %2: %3</translation>
    </message>
    <message>
        <source>%1 n&apos;existe pas</source>
        <translation>%1 does not exist</translation>
    </message>
    <message>
        <source>Impossible de lancer xdg-open : %1</source>
        <translation>Cannot start xdg-open: %1</translation>
    </message>
    <message>
        <source>Aucun gestionnaire de fichiers ne montre les propriétés de %1</source>
        <translation>No file manager shows the properties of %1</translation>
    </message>
</context>
<context>
    <name>Platform::SaneScanner</name>
    <message>
        <source>Aucun scanner n&apos;a été trouvé</source>
        <translation>No scanner was found</translation>
    </message>
    <message>
        <source>Impossible d&apos;ouvrir le scanner %1 : %2</source>
        <translation>Cannot open the scanner %1: %2</translation>
    </message>
    <message>
        <source>L&apos;acquisition a échoué : %1</source>
        <translation>The acquisition failed: %1</translation>
    </message>
    <message>
        <source>Le scanner envoie des données d&apos;un format inconnu</source>
        <translation>The scanner sends data of an unknown format</translation>
    </message>
    <message>
        <source>L&apos;image du scanner est trop grande</source>
        <translation>The scanner&apos;s picture is too large</translation>
    </message>
    <message>
        <source>Le scanner n&apos;a envoyé aucune ligne</source>
        <translation>The scanner sent no line</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour l&apos;image du scanner</source>
        <translation>Not enough memory for the scanner&apos;s picture</translation>
    </message>
</context>
<context>
    <name>Platform::X11ScreenCapture</name>
    <message>
        <source>La fenêtre à capturer n&apos;est pas visible à l&apos;écran</source>
        <translation>The window to capture is not visible on the screen</translation>
    </message>
    <message>
        <source>L&apos;écran ne peut pas être lu</source>
        <translation>The screen cannot be read</translation>
    </message>
    <message>
        <source>Le clavier n&apos;a pas de touche F12</source>
        <translation>The keyboard has no F12 key</translation>
    </message>
    <message>
        <source>Un autre programme utilise déjà la touche [ALT]+[F12]</source>
        <translation>Another program already uses the [ALT]+[F12] key</translation>
    </message>
    <message>
        <source>La capture d&apos;écran n&apos;est pas disponible sous Wayland : elle demande une session X11</source>
        <translation>Screen capture is not available under Wayland: it needs an X11 session</translation>
    </message>
    <message>
        <source>La capture d&apos;écran n&apos;est pas disponible : aucun écran X11 n&apos;est accessible</source>
        <translation>Screen capture is not available: no X11 display can be reached</translation>
    </message>
</context>
<context>
    <name>Renaming</name>
    <message>
        <source>Un nom de fichier ne peut pas contenir &quot;|&quot; ni de saut de ligne.</source>
        <translation>A file name cannot hold &quot;|&quot; or a line break.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; ne peut pas être un nom de fichier.</source>
        <translation>&quot;%1&quot; cannot be a file name.</translation>
    </message>
    <message>
        <source>Un fichier de ce nom existe déjà.</source>
        <translation>A file of that name already exists.</translation>
    </message>
    <message>
        <source>Le fichier ne peut pas être renommé.</source>
        <translation>The file cannot be renamed.</translation>
    </message>
    <message>
        <source>Certains fichiers n&apos;ont pas pu être renommés.</source>
        <translation>Some files could not be renamed.</translation>
    </message>
</context>
<context>
    <name>SearchResultFile</name>
    <message>
        <source>impossible de remplacer %1</source>
        <translation>cannot replace %1</translation>
    </message>
</context>
<context>
    <name>StorageOpener</name>
    <message>
        <source>%1 : impossible de mettre en place le stockage récupéré : %2</source>
        <translation>%1: cannot put the salvaged storage in place: %2</translation>
    </message>
    <message>
        <source>%1 était endommagé (%2) : il est conservé sous le nom %3 ; %4 enregistrements sauvés, %5 vignettes à refaire</source>
        <translation>%1 was damaged (%2): kept as %3; %4 records saved, %5 thumbnails to make again</translation>
    </message>
    <message>
        <source>%1 n&apos;est pas un fichier de stockage de vignettes et ne peut pas être renommé : %2</source>
        <translation>%1 is not a thumbnail storage file and cannot be renamed: %2</translation>
    </message>
    <message>
        <source>%1 n&apos;est pas un fichier de stockage de vignettes (%2) : il est conservé sous le nom %3 et un nouveau est créé</source>
        <translation>%1 is not a thumbnail storage file (%2): kept as %3, a new one is made</translation>
    </message>
    <message>
        <source>%1 est un lien symbolique, pas un fichier de stockage : il n&apos;est pas ouvert</source>
        <translation>%1 is a symbolic link, not a storage file: not opened</translation>
    </message>
    <message>
        <source>%1 : fichier introuvable</source>
        <translation>%1: no such file</translation>
    </message>
    <message>
        <source>%1 s&apos;ouvre en entier : rien à récupérer</source>
        <translation>%1 opens whole: nothing to salvage</translation>
    </message>
    <message>
        <source>%1 récupéré : %2 enregistrements, %3 vignettes conservées, %4 à refaire ; le fichier endommagé est conservé sous le nom %5</source>
        <translation>%1 salvaged: %2 records, %3 thumbnails kept, %4 to make again; the damaged file is kept as %5</translation>
    </message>
</context>
<context>
    <name>TStorageThumbGrid</name>
    <message>
        <source>aucun fichier de stockage n&apos;est ouvert</source>
        <translation>no storage file is open</translation>
    </message>
</context>
<context>
    <name>ThumbMaker</name>
    <message>
        <source>%1 : aucun fichier image dont faire des vignettes</source>
        <translation>%1: no image file to make thumbnails of</translation>
    </message>
</context>
<context>
    <name>ThumbRecord</name>
    <message>
        <source>le champ %1 de l&apos;enregistrement contient &quot;|&quot;, CR ou LF : &quot;%2&quot;</source>
        <translation>record field %1 holds &quot;|&quot;, CR or LF: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>une ligne d&apos;enregistrement ne peut pas contenir CR ou LF</source>
        <translation>a record line cannot hold CR or LF</translation>
    </message>
    <message>
        <source>une ligne d&apos;enregistrement contient plus de %1 champs : &quot;%2&quot;</source>
        <translation>a record line holds more than %1 fields: &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>ThumbStorage</name>
    <message>
        <source>aucun fichier de stockage n&apos;est ouvert</source>
        <translation>no storage file is open</translation>
    </message>
    <message>
        <source>le fichier de stockage est ouvert en lecture seule</source>
        <translation>the storage file is open read-only</translation>
    </message>
    <message>
        <source>indice d&apos;enregistrement %1 hors limites (%2 enregistrements)</source>
        <translation>record index %1 out of range (%2 records)</translation>
    </message>
    <message>
        <source>un fichier de stockage est déjà ouvert</source>
        <translation>a storage file is already open</translation>
    </message>
    <message>
        <source>fichier introuvable</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>c&apos;est un répertoire</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier de stockage de vignettes : %1 manque</source>
        <translation>not a thumbnail storage file: %1 is missing</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier de stockage de vignettes : %1 n&apos;est pas un stockage</source>
        <translation>not a thumbnail storage file: %1 is not a storage</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un fichier de stockage de vignettes : %1 n&apos;est pas un flux</source>
        <translation>not a thumbnail storage file: %1 is not a stream</translation>
    </message>
    <message>
        <source>HeaderList n&apos;a pas de ligne &quot;MaxNumber=&quot;</source>
        <translation>HeaderList has no &quot;MaxNumber=&quot; line</translation>
    </message>
    <message>
        <source>HeaderList : &quot;%1&quot; n&apos;est pas un nombre entier valide</source>
        <translation>HeaderList: &quot;%1&quot; is not a valid integer value</translation>
    </message>
    <message>
        <source>le stockage d&apos;un répertoire a besoin du chemin de son répertoire</source>
        <translation>a folder storage needs the path of its folder</translation>
    </message>
    <message>
        <source>un chemin de répertoire contenant &quot;|&quot;, CR ou LF ne peut pas être enregistré : &quot;%1&quot;</source>
        <translation>a folder path holding &quot;|&quot;, CR or LF cannot be stored: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>impossible de créer le fichier de stockage</source>
        <translation>cannot create the storage file</translation>
    </message>
    <message>
        <source>impossible de lire %1/%2</source>
        <translation>cannot read %1/%2</translation>
    </message>
    <message>
        <source>impossible de remplacer %1/%2</source>
        <translation>cannot replace %1/%2</translation>
    </message>
    <message>
        <source>impossible d&apos;écrire %1/%2</source>
        <translation>cannot write %1/%2</translation>
    </message>
    <message>
        <source>impossible d&apos;enregistrer le fichier de stockage</source>
        <translation>cannot save the storage file</translation>
    </message>
    <message>
        <source>impossible de fermer le fichier de stockage</source>
        <translation>cannot close the storage file</translation>
    </message>
    <message>
        <source>une ligne d&apos;en-tête ne peut pas contenir CR ou LF</source>
        <translation>a header line cannot hold CR or LF</translation>
    </message>
    <message>
        <source>le compteur de vignettes est épuisé</source>
        <translation>the thumbnail counter is exhausted</translation>
    </message>
    <message>
        <source>position d&apos;enregistrement %1 hors limites (%2 enregistrements)</source>
        <translation>record position %1 out of range (%2 records)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; n&apos;est pas une extension de stockage de vignettes</source>
        <translation>&quot;%1&quot; is not a thumbnail store extension</translation>
    </message>
    <message>
        <source>impossible de créer le flux de vignette %1</source>
        <translation>cannot create the thumbnail stream %1</translation>
    </message>
    <message>
        <source>impossible d&apos;écrire le flux de vignette %1</source>
        <translation>cannot write the thumbnail stream %1</translation>
    </message>
    <message>
        <source>impossible de supprimer le flux de vignette %1</source>
        <translation>cannot destroy the thumbnail stream %1</translation>
    </message>
    <message>
        <source>l&apos;enregistrement %1 n&apos;a pas de flux d&apos;image</source>
        <translation>record %1 has no picture stream</translation>
    </message>
    <message>
        <source>impossible de lire le flux de vignette %1</source>
        <translation>cannot read the thumbnail stream %1</translation>
    </message>
    <message>
        <source>impossible de copier le fichier de stockage : %1</source>
        <translation>cannot copy the storage file: %1</translation>
    </message>
    <message>
        <source>impossible d&apos;écrire le fichier compacté : %1</source>
        <translation>cannot write the compacted file: %1</translation>
    </message>
    <message>
        <source>le fichier compacté ne s&apos;ouvre pas : %1</source>
        <translation>the compacted file does not open: %1</translation>
    </message>
    <message>
        <source>impossible de remplacer le fichier de stockage : %1</source>
        <translation>cannot replace the storage file: %1</translation>
    </message>
    <message>
        <source>les enregistrements du fichier de stockage ne peuvent pas être lus</source>
        <translation>the records of the storage file cannot be read</translation>
    </message>
    <message>
        <source>impossible d&apos;écrire le fichier récupéré : %1</source>
        <translation>cannot write the salvaged file: %1</translation>
    </message>
</context>
</TS>
